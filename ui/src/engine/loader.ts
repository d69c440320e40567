// The one engine instance of the run: imported lazily on first use, initialised with the
// default machine, and never unloaded.
import { DEFAULT_MACHINE, machineLimits } from '@/services/machines';
import type { QorLibFactory, QorLibModule } from './qorlib';

/** Where the page's build puts the engine's ES module. */
export const ENGINE_MODULE_URL = '/engine/qorlib.mjs';

let programmer: QorLibModule | null = null;
let loading: Promise<void> | null = null;

async function importFactory(): Promise<QorLibFactory> {
  const module = (await import(/* @vite-ignore */ ENGINE_MODULE_URL)) as { default: QorLibFactory };
  return module.default;
}

let factoryLoader: () => Promise<QorLibFactory> = importFactory;

/** Replaces the module import (tests). */
export function setEngineFactoryLoader(loader: (() => Promise<QorLibFactory>) | null): void {
  factoryLoader = loader ?? importFactory;
}

/** Loads and initialises the engine once; later calls, also concurrent ones, do nothing more. */
export function loadProgrammer(): Promise<void> {
  if (programmer) return Promise.resolve();
  if (!loading) {
    loading = (async () => {
      try {
        const factory = await factoryLoader();
        programmer = await factory();
      } catch (e) {
        console.error('Failed to load the engine module:', e);
        programmer = null;
        return;
      } finally {
        loading = null;
      }
      initProgrammer();
    })();
  }
  return loading;
}

/** `Init` with the default machine, then the page's fixed engine settings. */
export function initProgrammer(): void {
  if (!programmer) {
    console.error('Failed to init Programmer');
    return;
  }
  const [left, top, right, bottom, maxStitches, maxPitch, connectStep, maxFileSize] = machineLimits(DEFAULT_MACHINE);
  programmer.Init(0, left, top, right, bottom, false, 0, 0, 0, 0, maxStitches, maxPitch, connectStep, maxFileSize);
  programmer.SetForceAppendToEnd(true);
}

/** The engine, or null before it has loaded (or when it could not be loaded). */
export function getProgrammer(): QorLibModule | null {
  return programmer;
}

/** Forgets the instance (tests). */
export function resetProgrammer(): void {
  programmer = null;
  loading = null;
}
