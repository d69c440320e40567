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
  };
}
