// The page's enum mirrors against the values the engine module itself publishes.
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { beforeAll, describe, expect, it } from 'vitest';
import type { QorLibModule } from './qorlib';
import { ECodeId, EErrorCode, ENeedlePointAttr, enumNames, EPunchPointAttr, ESubType, EType } from './enums';

const wasmDir = process.env.QOR_WASM_DIR ?? path.resolve(__dirname, '../../../build/engine-wasm');
const modulePath = path.join(wasmDir, 'qorlib.js');
const built = existsSync(modulePath);
if (!built) console.warn(`enum mirrors: ${modulePath} is not built; run make engine-wasm`);

let Q: QorLibModule;

beforeAll(async () => {
  if (!built) return;
  // The module's run-time prefers fetch where it exists; in Node it must read the file.
  const saved = globalThis.fetch;
  delete (globalThis as { fetch?: unknown }).fetch;
  try {
    Q = await (createRequire(import.meta.url)(modulePath) as () => Promise<QorLibModule>)();
  } finally {
    globalThis.fetch = saved;
  }
});

function published(e: Record<string, unknown>): Record<string, number> {
  return Object.fromEntries(
    Object.entries(e)
      .filter(([, v]) => typeof v === 'object' && v !== null && 'value' in v)
      .map(([k, v]) => [k, (v as { value: number }).value]),
  );
}

function mirror(e: Record<string, string | number>): Record<string, number> {
  return Object.fromEntries(enumNames(e).map((k) => [k, e[k] as number]));
}

describe.skipIf(!built)('enum mirrors', () => {
  it.each([
    ['EErrorCode', EErrorCode, {}],
    ['ECodeId', ECodeId, { __NUM_CODE: 16 }],
    ['ENeedlePointAttr', ENeedlePointAttr, {}],
    ['EPunchPointAttr', EPunchPointAttr, {}],
    ['EType', EType, {}],
    ['ESubType', ESubType, {}],
  ] as const)('%s has the engine’s names and numbers', (name, e, engineOnly) => {
    const engine = published(Q[name as keyof QorLibModule] as unknown as Record<string, unknown>);
    expect({ ...mirror(e), ...engineOnly }).toEqual(engine);
  });

  it('maps numbers back to names', () => {
    expect(EErrorCode[EErrorCode.FAIL_PITCH_OVER]).toBe('FAIL_PITCH_OVER');
    expect(Q.EErrorCode.FAIL_NO_STITCH.value).toBe(EErrorCode.FAIL_NO_STITCH);
  });
});
