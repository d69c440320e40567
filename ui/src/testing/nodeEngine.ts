// The built engine module loaded in Node, for unit tests that check page code against the real
// engine. The module is built by `make engine-wasm`; QOR_WASM_DIR names another build folder.
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import type { QorLibModule } from '@/engine';

const wasmDir = process.env.QOR_WASM_DIR ?? path.resolve(__dirname, '../../../build/engine-wasm');
const modulePath = path.join(wasmDir, 'qorlib.js');

/** Whether the module is built; tests that need it skip without it. */
export const nodeEngineBuilt = existsSync(modulePath);
if (!nodeEngineBuilt) console.warn(`${modulePath} is not built; run make engine-wasm`);

/** A fresh instance of the module. */
export async function loadNodeEngine(): Promise<QorLibModule> {
  // The module's run-time prefers fetch where it exists; in Node it must read the file.
  const saved = globalThis.fetch;
  delete (globalThis as { fetch?: unknown }).fetch;
  try {
    return await (createRequire(import.meta.url)(modulePath) as () => Promise<QorLibModule>)();
  } finally {
    globalThis.fetch = saved;
  }
}
