// A door for end-to-end tests into the running page, opened only when a WebDriver or the
// browser's automation drives the page (navigator.webdriver); ordinary runs never have it.
import { getProgrammer, loadProgrammer } from '@/engine';
import { peekChannel } from '@/state/channel';

export interface TestHook {
  loadProgrammer: typeof loadProgrammer;
  getProgrammer: typeof getProgrammer;
  /** The value of a shared state channel (undefined when nobody made it yet). */
  channel(key: string): unknown;
  setChannel(key: string, value: unknown): boolean;
  /** A live object of the page that tests may drive (the editor controller as "editorController"). */
  object<T = unknown>(name: string): T | null;
}

const objects = new Map<string, unknown>();

/** Offers a live object to the tests (null withdraws it); without the door it is not kept. */
export function setTestObject(name: string, value: unknown): void {
  if (typeof window === 'undefined' || !window.__velmoraTest) return;
  if (value === null) objects.delete(name);
  else objects.set(name, value);
}

declare global {
  interface Window {
    __velmoraTest?: TestHook;
  }
}

export function installTestHook(): void {
  if (typeof navigator === 'undefined' || !navigator.webdriver) return;
  window.__velmoraTest = {
    loadProgrammer,
    getProgrammer,
    channel: (key) => {
      const value = peekChannel<unknown>(key)?.value;
      return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
    },
    setChannel: (key, value) => {
      const channel = peekChannel<unknown>(key);
      if (!channel) return false;
      channel.value = value;
      return true;
    },
    object: <T>(name: string) => (objects.get(name) as T | undefined) ?? null,
  };
}
