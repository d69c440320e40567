// Sewing programs for the browser tests and the page benchmark: entered through the module's
// functions in Node (the built WebAssembly module), saved as EMB, and opened in the page through
// "tmp/target.bin" and OpenEmbFile, as the page's file service opens a file.
import type { Page } from 'playwright-core';
import type { Point, QorLibModule } from '@/engine';
import { findMachine, machineLimits, type Machine } from '@/services/machines';
import { loadNodeEngine } from '@/testing/nodeEngine';

const TARGET = 'tmp/target.bin';

let engine: Promise<QorLibModule> | null = null;
const nodeEngine = () => (engine ??= loadNodeEngine());

/** A machine of the built-in table by model name. */
export function machine(model: string): Machine {
  const m = findMachine(model, []);
  if (!m) throw new Error(`no machine ${model}`);
  return m;
}

/** The EMB bytes of a program entered by `enter` for the machine. */
export async function embOf(model: string, enter: (Q: QorLibModule) => void): Promise<number[]> {
  const Q = await nodeEngine();
  const [left, top, right, bottom, maxStitches, maxPitch, connectStep, maxFileSize] = machineLimits(machine(model));
  Q.Init(0, left, top, right, bottom, false, 0, 0, 0, 0, maxStitches, maxPitch, connectStep, maxFileSize);
  Q.SetForceAppendToEnd(true);
  enter(Q);
  const rc = Q.SaveEmbFile(TARGET, model);
  if (rc !== 0) throw new Error(`SaveEmbFile answered ${rc}`);
  return Array.from(Q.FS.readFile(TARGET));
}

function check(rc: number, what: string): void {
  if (rc !== 0) throw new Error(`${what} answered ${rc}`);
}

/**
 * `count` closed rings of `points` stitches each, in a grid of 40 columns over the machine's
 * sewing area: 1,000 rings of 100 make the 100,000 needle points of the benchmark.
 */
export function enterRings(Q: QorLibModule, area: Machine['sewingArea'], count: number, points: number): void {
  const columns = Math.min(40, count);
  const rows = Math.ceil(count / columns);
  const cellX = (area.rightEdge - area.leftEdge) / columns;
  const cellY = (area.topEdge - area.bottomEdge) / rows;
  const radius = Math.floor(Math.min(cellX, cellY) * 0.4);
  for (let i = 0; i < count; i++) {
    const cx = area.leftEdge + cellX * ((i % columns) + 0.5);
    const cy = area.bottomEdge + cellY * (Math.floor(i / columns) + 0.5);
    const ring: Point[] = [];
    for (let k = 0; k < points; k++) {
      const a = (2 * Math.PI * k) / points;
      ring.push({ x: Math.round(cx + radius * Math.cos(a)), y: Math.round(cy + radius * Math.sin(a)) });
    }
    check(Q.InputData('stitch', ring), `ring ${i}`);
  }
}

/**
 * The small program of the browser tests on the default machine: a 40 mm square, a 30 mm line
 * with a trim, and a circle, spread over the sewing area.
 */
export function enterSmallProgram(Q: QorLibModule): void {
  check(
    Q.InputData('rectangle', [
      { x: -2000, y: -1000 },
      { x: -1200, y: -1000 },
      { x: -1200, y: -200 },
    ]),
    'rectangle',
  );
  check(
    Q.InputData('line', [
      { x: -600, y: 600 },
      { x: 0, y: 600 },
    ]),
    'line',
  );
  check(Q.SetCode(1, 3, 9, 0, 0), 'trim');
  check(
    Q.InputData('circle-radius', [
      { x: 1500, y: -600 },
      { x: 2100, y: -600 },
    ]),
    'circle',
  );
}

/** Writes the bytes to "tmp/target.bin", opens them and reads the program back; answers the open's result. */
export function openEmbInPage(page: Page, bytes: number[]): Promise<number> {
  return page.evaluate(async (data) => {
    const hook = window.__velmoraTest!;
    await hook.loadProgrammer();
    const Q = hook.getProgrammer()!;
    Q.FS.writeFile('tmp/target.bin', new Uint8Array(data));
    const rc = Q.OpenEmbFile('tmp/target.bin');
    hook.object<{ readQorFile(): unknown }>('editorController')!.readQorFile();
    return rc;
  }, bytes);
}
