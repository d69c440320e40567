// Loads the built engine module once per test file.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmDir = process.env.QOR_WASM_DIR ?? path.resolve(here, '../../../build/engine-wasm');

export async function loadQorLib() {
  // Emscripten 3.1.6 prefers fetch when it exists; Node must use the file system.
  delete globalThis.fetch;
  const require = createRequire(import.meta.url);
  const factory = require(path.join(wasmDir, 'qorlib.js'));
  return factory();
}

// The default machine: 60 x 40 cm area, 20,000 stitches, 20 mm pitch, 80 KiB files.
export const DEFAULT_INIT = [0, -3000, 2000, 3000, -2000, false, 0, 0, 0, 0, 20000, 400, 127, 81920];
