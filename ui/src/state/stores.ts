// Persistent stores: the host's key-value store facility in the desktop, the browser's local
// storage otherwise. One store object per file name, loaded on its first use.
import { Store } from '@/host';
import { isDesktop } from './process';

export interface PersistentStore {
  /** The stored value, or undefined when the key is absent. Rejects when the store cannot be read. */
  get<T>(key: string): Promise<T | undefined>;
  set(key: string, value: unknown): Promise<void>;
}

export const SETTINGS_FILE = 'settings.json';
export const CUSTOM_MACHINES_FILE = 'custom-machines.json';
export const TOS_CONSENT_FILE = 'tos-consent.json';

class HostStore implements PersistentStore {
  private store: Promise<Store> | null = null;

  constructor(private readonly fileName: string) {}

  private open(): Promise<Store> {
    if (!this.store) {
      const loading = Store.load(this.fileName);
      // A file that cannot be loaded is tried again on the next use.
      loading.catch(() => {
        if (this.store === loading) this.store = null;
      });
      this.store = loading;
    }
    return this.store;
  }

  async get<T>(key: string): Promise<T | undefined> {
    return (await this.open()).get<T>(key);
  }

  async set(key: string, value: unknown): Promise<void> {
    await (await this.open()).set(key, toPlain(value));
  }

  async close(): Promise<void> {
    if (!this.store) return;
    const loading = this.store;
    this.store = null;
    let store: Store;
    try {
      store = await loading;
    } catch {
      return;
    }
    await store.close();
  }
}

export function localStorageKey(fileName: string, key: string): string {
  return `velmora:${fileName}:${key}`;
}

class BrowserStore implements PersistentStore {
  constructor(private readonly fileName: string) {}

  async get<T>(key: string): Promise<T | undefined> {
    const text = globalThis.localStorage?.getItem(localStorageKey(this.fileName, key));
    if (text === null || text === undefined) return undefined;
    try {
      return JSON.parse(text) as T;
    } catch {
      return undefined;
    }
  }

  async set(key: string, value: unknown): Promise<void> {
    globalThis.localStorage?.setItem(localStorageKey(this.fileName, key), JSON.stringify(value));
  }

  async close(): Promise<void> {}
}

const stores = new Map<string, HostStore | BrowserStore>();

export function usePersistentStore(fileName: string): PersistentStore {
  let store = stores.get(fileName);
  if (!store) {
    store = isDesktop() ? new HostStore(fileName) : new BrowserStore(fileName);
    stores.set(fileName, store);
  }
  return store;
}

/** Closes every store made so far; a later usePersistentStore loads its file again. */
export async function closeAllStores(): Promise<void> {
  const all = [...stores.values()];
  stores.clear();
  await Promise.all(all.map((s) => s.close().catch(() => undefined)));
}

// Reactive proxies and class instances become plain JSON values before they cross to the host.
function toPlain(value: unknown): unknown {
  return value === undefined ? null : JSON.parse(JSON.stringify(value));
}
