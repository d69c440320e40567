import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  clearAppData,
  currentWindow,
  emit,
  fileExists,
  invoke,
  isCommandError,
  listen,
  once,
  opener,
  readFile,
  saveFile,
  saveImageToAppData,
  setChannel,
  Store,
  type HostChannel,
} from './index';

type Handler = (cmd: string, args: Record<string, unknown>) => unknown;

// A channel that records the invocations and answers through a table of handlers; a handler
// that throws rejects the call with the thrown value.
class FakeChannel implements HostChannel {
  calls: { cmd: string; args: Record<string, unknown> }[] = [];
  byteAnswers: string[] = [];
  callbacks = new Map<number, { fn: (data: unknown) => void; once: boolean }>();
  handlers: Record<string, Handler> = {};
  private next = 1;
  metadata = { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } };

  async invoke(cmd: string, args: Record<string, unknown> = {}, options?: { bytes?: boolean }): Promise<unknown> {
    this.calls.push({ cmd, args });
    if (options?.bytes) this.byteAnswers.push(cmd);
    const handler = this.handlers[cmd];
    if (!handler) throw `Command ${cmd} not found`;
    return handler(cmd, args);
  }

  transformCallback(fn: (data: unknown) => void, once = false): number {
    const id = this.next++;
    this.callbacks.set(id, { fn, once });
    return id;
  }

  unregisterCallback(id: number): void {
    this.callbacks.delete(id);
  }

  // What the host does for each page listener of an event.
  deliver(handler: number, event: string, id: number, payload: unknown): void {
    this.callbacks.get(handler)?.fn({ event, id, payload });
  }
}

let fake: FakeChannel;

beforeEach(() => {
  fake = new FakeChannel();
  setChannel(fake);
});

afterEach(() => setChannel(null));

describe('invoke', () => {
  it('resolves with the result and passes the argument object unchanged', async () => {
    fake.handlers.file_exists = (_c, a) => a.path === '/tmp/a.emb';
    await expect(fileExists('/tmp/a.emb')).resolves.toBe(true);
    expect(fake.calls).toEqual([{ cmd: 'file_exists', args: { path: '/tmp/a.emb' } }]);
  });

  it('rejects with the host value as it came: a CommandError object or a text', async () => {
    fake.handlers.read_file = () => {
      throw { code: 'IO_ERROR' };
    };
    const error = await readFile('/missing').catch((e: unknown) => e);
    expect(error).toEqual({ code: 'IO_ERROR' });
    expect(isCommandError(error)).toBe(true);

    await expect(invoke('nope')).rejects.toBe('Command nope not found');
    expect(isCommandError('Command nope not found')).toBe(false);
  });

  it('fails cleanly without a host bridge', async () => {
    setChannel(null);
    await expect(invoke('file_exists', { path: 'x' })).rejects.toThrow('the host bridge is not available');
  });
});

describe('byte arrays', () => {
  it('are handed to the channel as Uint8Array, whatever the page gave', async () => {
    fake.handlers.save_file = () => null;
    fake.handlers.save_image_to_app_data = () => '/data/images/a.png';

    const page = new Uint8Array([1, 2, 255]);
    await saveFile('/tmp/x.sew', page);
    await saveFile('/tmp/empty.sew', new ArrayBuffer(0));
    await expect(saveImageToAppData('a.png', [9])).resolves.toBe('/data/images/a.png');

    expect(fake.calls.map((c) => c.args)).toEqual([
      { path: '/tmp/x.sew', data: new Uint8Array([1, 2, 255]) },
      { path: '/tmp/empty.sew', data: new Uint8Array(0) },
      { fileName: 'a.png', data: new Uint8Array([9]) },
    ]);
    // The page's own array goes as it is: no copy, no array of numbers.
    expect(fake.calls[0].args.data).toBe(page);
    for (const c of fake.calls) expect(c.args.data).toBeInstanceOf(Uint8Array);
  });

  it('readFile asks for a byte answer and gives a Uint8Array, from bytes or from numbers', async () => {
    const answer = new Uint8Array([0, 127, 255]);
    fake.handlers.read_file = () => answer;
    await expect(readFile('/tmp/x.sew')).resolves.toBe(answer);
    fake.handlers.read_file = () => [0, 127, 255];
    const bytes = await readFile('/tmp/x.sew');
    expect(bytes).toBeInstanceOf(Uint8Array);
    expect(Array.from(bytes)).toEqual([0, 127, 255]);
    expect(fake.calls).toEqual([
      { cmd: 'read_file', args: { path: '/tmp/x.sew' } },
      { cmd: 'read_file', args: { path: '/tmp/x.sew' } },
    ]);
    expect(fake.byteAnswers).toEqual(['read_file', 'read_file']);
  });

  it('clear_app_data rejects with the host message', async () => {
    fake.handlers.clear_app_data = () => {
      throw 'failed to remove directory /x: Permission denied (os error 13)';
    };
    await expect(clearAppData()).rejects.toBe('failed to remove directory /x: Permission denied (os error 13)');
  });
});

describe('events', () => {
  beforeEach(() => {
    let nextId = 100;
    fake.handlers['plugin:event|listen'] = () => nextId++;
    fake.handlers['plugin:event|unlisten'] = () => null;
    fake.handlers['plugin:event|emit'] = () => null;
  });

  it('listen registers a callback and delivers payloads until unlistened', async () => {
    const seen: string[][] = [];
    const stop = await listen<string[]>('association-file-open', (e) => seen.push(e.payload));
    const { handler } = fake.calls[0].args as { handler: number };
    expect(fake.calls[0]).toEqual({ cmd: 'plugin:event|listen', args: { event: 'association-file-open', handler } });

    fake.deliver(handler, 'association-file-open', 100, ['/a.emb', '/b.sew']);
    stop();
    await Promise.resolve();
    fake.deliver(handler, 'association-file-open', 100, ['/c.emb']);

    expect(seen).toEqual([['/a.emb', '/b.sew']]);
    expect(fake.calls[1]).toEqual({
      cmd: 'plugin:event|unlisten',
      args: { event: 'association-file-open', eventId: 100 },
    });
    expect(fake.callbacks.has(handler)).toBe(false);
  });

  it('once delivers a single event', async () => {
    const seen: unknown[] = [];
    await once('update-available', (e) => seen.push(e.payload));
    const { handler } = fake.calls[0].args as { handler: number };
    fake.deliver(handler, 'update-available', 100, { latestVersion: '1.0.1' });
    fake.deliver(handler, 'update-available', 100, { latestVersion: '1.0.2' });
    expect(seen).toEqual([{ latestVersion: '1.0.1' }]);
  });

  it('a refused listen leaves no callback behind', async () => {
    fake.handlers['plugin:event|listen'] = () => {
      throw 'Command plugin:event|listen not allowed by ACL';
    };
    await expect(listen('x', () => undefined)).rejects.toBe('Command plugin:event|listen not allowed by ACL');
    expect(fake.callbacks.size).toBe(0);
  });

  it('emit sends the event name and payload', async () => {
    await emit('frontend-ready');
    expect(fake.calls).toEqual([{ cmd: 'plugin:event|emit', args: { event: 'frontend-ready', payload: undefined } }]);
  });
});

describe('facilities', () => {
  it('the store reads values as [value, exists] and answers undefined for a missing key', async () => {
    fake.handlers['plugin:store|load'] = () => 7;
    fake.handlers['plugin:store|get'] = (_c, a) => (a.key === 'theme' ? ['dark', true] : [null, false]);
    const store = await Store.load('settings.json', { autoSave: 100 });
    await expect(store.get('theme')).resolves.toBe('dark');
    await expect(store.get('missing')).resolves.toBeUndefined();
    expect(fake.calls[0].args).toEqual({ path: 'settings.json', autoSave: 100 });
    expect(fake.calls[1].args).toEqual({ rid: 7, key: 'theme' });
  });

  it('window operations name the current window; a close not prevented destroys it', async () => {
    fake.handlers['plugin:event|listen'] = () => 1;
    fake.handlers['plugin:window|set_title'] = () => null;
    fake.handlers['plugin:window|destroy'] = () => null;
    const win = currentWindow();
    await win.setTitle('a.emb - Velmora');
    await win.onCloseRequested(() => undefined);
    const { handler } = fake.calls[1].args as { handler: number };
    fake.deliver(handler, 'velmora://close-requested', 1, null);
    await new Promise((r) => setTimeout(r, 0));
    expect(fake.calls.map((c) => [c.cmd, c.args])).toEqual([
      ['plugin:window|set_title', { label: 'main', value: 'a.emb - Velmora' }],
      ['plugin:event|listen', { event: 'velmora://close-requested', handler }],
      ['plugin:window|destroy', { label: 'main' }],
    ]);
  });

  it('a prevented close keeps the window', async () => {
    fake.handlers['plugin:event|listen'] = () => 1;
    await currentWindow().onCloseRequested((e) => e.preventDefault());
    const { handler } = fake.calls[0].args as { handler: number };
    fake.deliver(handler, 'velmora://close-requested', 1, null);
    await new Promise((r) => setTimeout(r, 0));
    expect(fake.calls.map((c) => c.cmd)).toEqual(['plugin:event|listen']);
  });

  it('openUrl passes the address to the opener', async () => {
    fake.handlers['plugin:opener|open_url'] = () => null;
    await opener.openUrl('https://support.harwick.example/update');
    expect(fake.calls).toEqual([
      { cmd: 'plugin:opener|open_url', args: { url: 'https://support.harwick.example/update' } },
    ]);
  });
});
