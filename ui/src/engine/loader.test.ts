import { afterEach, describe, expect, it, vi } from 'vitest';
import { getProgrammer, initProgrammer, loadProgrammer, resetProgrammer, setEngineFactoryLoader } from './loader';
import type { QorLibModule } from './qorlib';

function fakeEngine() {
  const calls: [string, unknown[]][] = [];
  const record =
    (name: string) =>
    (...args: unknown[]) => {
      calls.push([name, args]);
    };
  return { calls, module: { Init: record('Init'), SetForceAppendToEnd: record('SetForceAppendToEnd') } };
}

afterEach(() => {
  resetProgrammer();
  setEngineFactoryLoader(null);
  vi.restoreAllMocks();
});

describe('loadProgrammer', () => {
  it('loads and initialises one instance, however often and however concurrently it is asked', async () => {
    const engine = fakeEngine();
    const factory = vi.fn(async () => engine.module as unknown as QorLibModule);
    const loader = vi.fn(async () => factory);
    setEngineFactoryLoader(loader);

    await Promise.all([loadProgrammer(), loadProgrammer()]);
    await loadProgrammer();

    expect(loader).toHaveBeenCalledTimes(1);
    expect(factory).toHaveBeenCalledTimes(1);
    expect(getProgrammer()).toBe(engine.module);
    expect(engine.calls).toEqual([
      ['Init', [0, -3000, 2000, 3000, -2000, false, 0, 0, 0, 0, 20000, 400, 127, 81920]],
      ['SetForceAppendToEnd', [true]],
    ]);
  });

  it('a module that cannot be instantiated leaves no engine, and a later call tries again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    setEngineFactoryLoader(async () => async () => {
      throw new Error('no SharedArrayBuffer');
    });
    await loadProgrammer();
    expect(getProgrammer()).toBeNull();

    const engine = fakeEngine();
    setEngineFactoryLoader(async () => async () => engine.module as unknown as QorLibModule);
    await loadProgrammer();
    expect(getProgrammer()).toBe(engine.module);
  });

  it('initProgrammer without an engine only reports it', () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    initProgrammer();
    expect(log).toHaveBeenCalledWith('Failed to init Programmer');
  });
});
