// Regeneration of the needle points of a program of 1,000 outlines (about 100,000 needle points)
// through the WebAssembly module in Node.
//
// The program is entered shape by shape with InputData (program.mjs), exactly as
// engine/bench/bench_stitch.cpp enters it natively (same shapes, properties and places). Then it
// measures:
//   RegenerateSewingPoints(all 1,000 outlines): one module call that copies the outline list,
//     regenerates every outline from its punch points and commits the result to the history.
//     This is the same work as the native BM_ModuleRegenerateSewingPoints; the undo between runs
//     is not timed.
//   InputData x 1,000: entering the program, each call building and generating one outline and
//     committing it (more than generation: the rubber band, the placement and 1,000 commits).
//   GetNeedlePoints: the program needle list handed to JavaScript (about 100,000 light objects,
//     released again at no cost), for scale.
// Figures are the minimum and the median of the runs, in milliseconds.
//
// Usage: node engine/bench/node/bench_stitch.mjs [runs]   (module from build/engine-wasm, or
// QOR_WASM_DIR)
import { performance } from 'node:perf_hooks';
import { loadQorLib } from '../../tests/node/load_module.mjs';
import { enterProgram as enterEnteredProgram } from './program.mjs';

const runs = Number(process.argv[2] ?? 30);
const OUTLINES = 1000;

function enterProgram(Q) {
  enterEnteredProgram(Q, OUTLINES);
}

function countNeedles(Q) {
  const outlines = Q.GetOutlines();
  let needles = 0;
  for (const o of outlines) {
    needles += o.GetNumStitch() + 1;
    o.delete();
  }
  return { outlines: outlines.length, needles };
}

function stats(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], runs: sorted.length };
}

const fmt = (s) => `min ${s.min.toFixed(2)} ms, median ${s.median.toFixed(2)} ms (${s.runs} runs)`;

async function main() {
  const Q = await loadQorLib();
  const ok = Q.EErrorCode.SUCCESS.value;

  // Entering the program (fewer runs: each is a whole program).
  const inputTimes = [];
  for (let r = 0; r < Math.max(3, Math.floor(runs / 5)); ++r) {
    const t0 = performance.now();
    enterProgram(Q);
    inputTimes.push(performance.now() - t0);
    if (r + 1 < Math.max(3, Math.floor(runs / 5))) Q.Deinit();
  }
  const size = countNeedles(Q);
  if (size.outlines !== OUTLINES) throw new Error(`${size.outlines} outlines entered`);

  const all = Array.from({ length: OUTLINES }, (_, i) => i);
  // Warm-up, then the timed runs.
  for (let r = 0; r < 3; ++r) {
    if (Q.RegenerateSewingPoints(all) !== ok) throw new Error('RegenerateSewingPoints failed');
    Q.UndoRedo(true);
  }
  const regenTimes = [];
  for (let r = 0; r < runs; ++r) {
    const t0 = performance.now();
    const rc = Q.RegenerateSewingPoints(all);
    regenTimes.push(performance.now() - t0);
    if (rc !== ok) throw new Error(`RegenerateSewingPoints answered ${rc}`);
    Q.UndoRedo(true);
  }
  const after = countNeedles(Q);

  const listTimes = [];
  let listed = 0;
  for (let r = 0; r < Math.max(3, Math.floor(runs / 5)); ++r) {
    const t0 = performance.now();
    const list = Q.GetNeedlePoints();
    listed = list.length;
    for (const p of list) p.delete();
    listTimes.push(performance.now() - t0);
  }
  Q.Deinit();

  console.log(`program: ${after.outlines} outlines, ${after.needles} needle points`);
  console.log(`RegenerateSewingPoints (all outlines, copy + regeneration + commit): ${fmt(stats(regenTimes))}`);
  console.log(`InputData x ${OUTLINES} (enter and generate the program): ${fmt(stats(inputTimes))}`);
  console.log(`GetNeedlePoints (${listed} needle points to JavaScript and released): ${fmt(stats(listTimes))}`);
}

main().then(
  () => setImmediate(() => process.exit(0)),
  (e) => {
    console.error(e);
    process.exit(1);
  },
);
