// Times EMB and SEW save and open of a program of 100,000 needle points through the built
// WebAssembly module, the bytes passing through "tmp/target.bin" as the page passes them.
// Run: node engine/bench/node/bench_files.mjs [iterations]   (module from build/engine-wasm)
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmDir = process.env.QOR_WASM_DIR ?? path.resolve(here, '../../../build/engine-wasm');
const TARGET = 'tmp/target.bin';
const OUTLINES = 20;
const POINTS = 5000;  // per outline: 100,000 needle points

// An EMB file of stitch-data outlines (unit 0.05 mm), each one stitch run.
function programEmb() {
  const dataLength = 14 + 4 * (POINTS + 1);
  const a = 64 * OUTLINES;
  const b = dataLength * OUTLINES;
  const bytes = new Uint8Array(2332 + a + b);
  const v = new DataView(bytes.buffer);
  v.setUint16(32, 244, true);
  v.setUint32(34, 2332, true);
  v.setUint32(38, a, true);
  v.setUint32(50, 2332 + a, true);
  v.setUint32(54, b, true);
  v.setUint16(82, 244, true);
  v.setFloat64(184, 0.05, true);
  v.setUint16(208, 20000, true);
  v.setUint16(210, 20000, true);
  v.setUint16(248, 111, true);
  v.setUint16(272, 1, true);
  v.setInt16(274, -2500, true);
  v.setInt16(276, 3000, true);
  for (let i = 0; i < OUTLINES; ++i) {
    const r = 2332 + 64 * i;
    v.setUint16(r, 4, true);
    v.setUint32(r + 2, 64, true);
    v.setUint32(r + 6, dataLength * i, true);
    v.setUint32(r + 10, dataLength, true);
    bytes[r + 16] = 1;
    const s = 2332 + a + dataLength * i;
    bytes[s] = 14;
    v.setUint16(s + 1, 2, true);
    bytes[s + 3] = 32;
    bytes[s + 4] = 8;
    bytes[s + 11] = 8;
    v.setUint16(s + 12, POINTS + 1, true);
    v.setUint16(s + 16, 0xffff, true);
    const y0 = -3000 + i * 290;
    for (let k = 0; k < POINTS; ++k) {
      v.setInt16(s + 18 + 4 * k, -2500 + k, true);
      v.setInt16(s + 20 + 4 * k, -(y0 + (k % 2) * 40), true);
    }
  }
  return bytes;
}

function median(xs) {
  const s = [...xs].sort((p, q) => p - q);
  return s[Math.floor(s.length / 2)];
}

function time(name, iterations, fn) {
  fn();  // warm up
  const ms = [];
  for (let i = 0; i < iterations; ++i) {
    const t = performance.now();
    fn();
    ms.push(performance.now() - t);
  }
  console.log(`${name.padEnd(34)} median ${median(ms).toFixed(2)} ms   min ${Math.min(...ms).toFixed(2)} ms`);
}

delete globalThis.fetch;
const Q = await createRequire(import.meta.url)(path.join(wasmDir, 'qorlib.js'))();
const iterations = Number(process.argv[2] ?? 30);
Q.Init(0, -10000, 10000, 10000, -10000, false, 0, 0, 0, 0, 200000, 400, 127, 1048576);
const check = (rc, what) => { if (rc !== 0) throw new Error(`${what} answered ${rc}`); };

const emb = programEmb();
Q.FS.writeFile(TARGET, emb);
check(Q.OpenEmbFile(TARGET), 'OpenEmbFile');
console.log(`program: ${Q.GetOutlines().length} outlines, ${Q.GetTotalNumStitch()} stitches`);

let saved;
time('SaveEmbFile + read the bytes', iterations, () => {
  check(Q.SaveEmbFile(TARGET, 'M1'), 'SaveEmbFile');
  saved = Q.FS.readFile(TARGET);
});
time('SaveEmbFile alone', iterations, () => check(Q.SaveEmbFile(TARGET, 'M1'), 'SaveEmbFile'));
time('write the bytes + OpenEmbFile', iterations, () => {
  Q.FS.writeFile(TARGET, saved);
  check(Q.OpenEmbFile(TARGET), 'OpenEmbFile');
});
Q.FS.writeFile(TARGET, saved);
time('OpenEmbFile alone', iterations, () => check(Q.OpenEmbFile(TARGET), 'OpenEmbFile'));

let sew;
time('SaveSewFile + read the bytes', iterations, () => {
  check(Q.SaveSewFile(TARGET), 'SaveSewFile');
  sew = Q.FS.readFile(TARGET);
});
time('write the bytes + OpenSewFile', iterations, () => {
  Q.FS.writeFile(TARGET, sew);
  check(Q.OpenSewFile(TARGET), 'OpenSewFile');
});
console.log(`EMB ${saved.length} bytes, SEW ${sew.length} bytes`);
Q.Deinit();
process.exit(0);
