// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setChannel, type HostChannel } from '@/host';
import { resetChannels } from './channel';
import { closeAllStores, localStorageKey, usePersistentStore } from './stores';

describe('stores in a browser', () => {
  beforeEach(() => {
    resetChannels();
    localStorage.clear();
  });
  afterEach(() => closeAllStores());

  it('keep each value as JSON under velmora:<file>:<key>', async () => {
    const store = usePersistentStore('settings.json');
    await store.set('account-settings', { a: [1, 2] });
    expect(localStorage.getItem('velmora:settings.json:account-settings')).toBe('{"a":[1,2]}');
    await expect(store.get('account-settings')).resolves.toEqual({ a: [1, 2] });
  });

  it('read a missing item or text that is not JSON as absent', async () => {
    localStorage.setItem(localStorageKey('tos-consent.json', 'consent'), '{"latestAgreedVersion":');
    const store = usePersistentStore('tos-consent.json');
    await expect(store.get('consent')).resolves.toBeUndefined();
    await expect(store.get('other')).resolves.toBeUndefined();
  });
});

// The host's store facility, as far as the page sees it: load by path, then get and set by id.
class FakeStoreHost implements HostChannel {
  calls: [string, Record<string, unknown>][] = [];
  files = new Map<string, Record<string, unknown>>();
  unreadable = new Set<string>();
  private rids = new Map<number, string>();
  private next = 1;

  async invoke(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    this.calls.push([cmd, args]);
    switch (cmd) {
      case 'plugin:store|load': {
        const path = args.path as string;
        if (this.unreadable.has(path)) throw `store ${path} is not a JSON object`;
        const rid = this.next++;
        this.rids.set(rid, path);
        if (!this.files.has(path)) this.files.set(path, {});
        return rid;
      }
      case 'plugin:store|get': {
        const data = this.files.get(this.rids.get(args.rid as number)!)!;
        return (args.key as string) in data ? [data[args.key as string], true] : [null, false];
      }
      case 'plugin:store|set':
        this.files.get(this.rids.get(args.rid as number)!)![args.key as string] = args.value;
        return null;
      case 'plugin:resources|close':
        this.rids.delete(args.rid as number);
        return null;
    }
    throw `Command ${cmd} not found`;
  }
  transformCallback(): number {
    return 0;
  }
  unregisterCallback(): void {}
}

describe('stores in the desktop', () => {
  let host: FakeStoreHost;
  beforeEach(() => {
    resetChannels();
    host = new FakeStoreHost();
    setChannel(host);
  });
  afterEach(async () => {
    await closeAllStores();
    setChannel(null);
  });

  it('load each file once, with its path only, and pass plain values', async () => {
    const store = usePersistentStore('settings.json');
    expect(usePersistentStore('settings.json')).toBe(store);
    await Promise.all([store.get('x'), store.set('x', { nested: new Map() }), store.get('x')]);
    expect(host.calls.filter(([c]) => c === 'plugin:store|load')).toEqual([
      ['plugin:store|load', { path: 'settings.json' }],
    ]);
    expect(host.files.get('settings.json')).toEqual({ x: { nested: {} } });
  });

  it('a file that cannot be loaded fails get and set, and is tried again on the next use', async () => {
    host.unreadable.add('custom-machines.json');
    const store = usePersistentStore('custom-machines.json');
    await expect(store.get('machines')).rejects.toMatch('not a JSON object');
    await expect(store.set('machines', [])).rejects.toMatch('not a JSON object');
    host.unreadable.delete('custom-machines.json');
    await store.set('machines', []);
    expect(host.files.get('custom-machines.json')).toEqual({ machines: [] });
  });

  it('closeAllStores closes every open store; a later use loads the file again', async () => {
    await usePersistentStore('settings.json').set('a', 1);
    await usePersistentStore('tos-consent.json').get('consent');
    await closeAllStores();
    expect(host.calls.filter(([c]) => c === 'plugin:resources|close').map(([, a]) => a.rid)).toEqual([1, 2]);
    await expect(usePersistentStore('settings.json').get('a')).resolves.toBe(1);
    expect(host.calls.filter(([c]) => c === 'plugin:store|load')).toHaveLength(3);
  });
});
