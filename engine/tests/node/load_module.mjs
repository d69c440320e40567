// Loads the built engine module once per test file.
import { before, after } from 'node:test';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmDir = process.env.QOR_WASM_DIR ?? path.resolve(here, '../../../build/engine-wasm');
// The Node tests' build: the module with the bindings of this folder's *.cpp and run-time checks.
export const testsWasmDir = path.join(wasmDir, 'tests');

export async function loadQorLib(dir = wasmDir) {
  // Emscripten 3.1.6 prefers fetch when it exists; Node must use the file system.
  delete globalThis.fetch;
  const require = createRequire(import.meta.url);
  const factory = require(path.join(dir, 'qorlib.js'));
  // A module that aborted may hold its allocator's lock, and its next call would wait forever:
  // the process ends at once, failed, with the stack of the call that aborted.
  const onAbort = () => {
    console.error(new Error('the engine module aborted').stack);
    process.exit(1);
  };
  return factory({ onAbort });
}

// The default machine: 60 x 40 cm area, 20,000 stitches, 20 mm pitch, 80 KiB files.
export const DEFAULT_INIT = [0, -3000, 2000, 3000, -2000, false, 0, 0, 0, 0, 20000, 400, 127, 81920];

// The module of a test file (node --test runs each file in a process of its own): useQorLib()
// loads it (from dir) into Q before the file's tests, then runs loaded(Q); after them it ends the
// editor and the process, which the module's worker threads would keep alive.
export let Q;
export function useQorLib(loaded = () => {}, dir = wasmDir) {
  before(async () => {
    Q = await loadQorLib(dir);
    loaded(Q);
  });
  after(() => {
    Q.Deinit();
    setImmediate(() => process.exit(0));
  });
}

// A published enumeration as plain numbers by name.
export const enumValues = (e) =>
  Object.fromEntries(Object.entries(e).filter(([, v]) => v && typeof v.value === 'number').map(([k, v]) => [k, v.value]));
