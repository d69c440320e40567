// The file service's set-up with the host, its save and new-file flows and the run's background
// image, against the real engine module and a host channel of the test's own.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { EErrorCode, TARGET_FILE, type QorLibModule } from '@/engine';
import { setChannel, type HostChannel } from '@/host';
import { DEFAULT_MACHINE, machineLimits } from '@/services/machines';
import { resetChannels } from '@/state/channel';
import { useIsDirty, useQorFileInfo } from '@/state/fileInfo';
import { resetCustomMachinesState } from '@/state/machines';
import { useProcess } from '@/state/process';
import { loadNodeEngine, nodeEngineBuilt } from '@/testing/nodeEngine';
import type { FileServiceController, ImageDeleteEvents } from './controller';
import { currentBackgroundImage, resetFileService, useFileService } from './useFileService';

const shared = vi.hoisted(() => ({
  engine: null as unknown,
  toasts: [] as { severity: string; summary: string; detail: string; life: number }[],
  confirms: [] as { accept?: () => void; reject?: () => void; message?: string }[],
}));

vi.mock('@/engine', async (original) => ({
  ...(await original<typeof import('@/engine')>()),
  getProgrammer: () => shared.engine,
}));
vi.mock('vue-i18n', () => ({ useI18n: () => ({ t: (key: string) => `<${key}>` }) }));
vi.mock('primevue/usetoast', () => ({ useToast: () => ({ add: (m: never) => shared.toasts.push(m) }) }));
vi.mock('primevue/useconfirm', () => ({ useConfirm: () => ({ require: (o: never) => shared.confirms.push(o) }) }));

let Q: QorLibModule;

class Host implements HostChannel {
  calls: { cmd: string; args: Record<string, unknown> }[] = [];
  files = new Map<string, Uint8Array>();
  failing = new Set<string>();
  callbacks = new Map<number, (data: unknown) => void>();
  private next = 1;

  async invoke(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    this.calls.push({ cmd, args });
    if (this.failing.has(cmd)) throw { code: 'IO_ERROR' };
    const path = args.path as string;
    switch (cmd) {
      case 'plugin:event|listen':
        return 100 + this.calls.length;
      case 'plugin:event|emit':
        return null;
      case 'file_size':
        return this.files.get(path)?.length ?? Promise.reject({ code: 'IO_ERROR' });
      case 'read_file':
        return this.files.get(path) ?? Promise.reject({ code: 'IO_ERROR' });
      case 'file_exists':
        return this.files.has(path);
      case 'save_file':
        this.files.set(path, Uint8Array.from(args.data as Uint8Array));
        return null;
      case 'save_image_to_app_data':
        this.files.set(`/data/images/${args.fileName as string}`, args.data as Uint8Array);
        return `/data/images/${args.fileName as string}`;
      default:
        throw `Command ${cmd} not found`;
    }
  }
  transformCallback(fn: (data: unknown) => void): number {
    const id = this.next++;
    this.callbacks.set(id, fn);
    return id;
  }
  unregisterCallback(id: number): void {
    this.callbacks.delete(id);
  }
  /** Delivers a host event to the page's listeners of it. */
  deliver(event: string, payload: unknown): void {
    for (const c of this.calls) {
      if (c.cmd === 'plugin:event|listen' && c.args.event === event) {
        this.callbacks.get(c.args.handler as number)?.({ event, id: 1, payload });
      }
    }
  }
  commands(): string[] {
    return this.calls.map((c) =>
      c.cmd === 'plugin:event|listen' || c.cmd === 'plugin:event|emit' ? `${c.cmd} ${String(c.args.event)}` : c.cmd,
    );
  }
}

let host: Host;

/** The host calls but for the custom machines' store. */
const fileCommands = () => host.commands().filter((c) => !c.startsWith('plugin:store'));

function controller() {
  const calls: unknown[][] = [];
  const c: FileServiceController & { calls: unknown[][] } = {
    calls,
    readQorFile: () => calls.push(['readQorFile']),
    scaleToFit: (ms) => calls.push(['scaleToFit', ms]),
    updateMachine: (m) => calls.push(['updateMachine', m.model]),
    deleteAll: () => {
      Q.DeleteAll();
      calls.push(['deleteAll']);
    },
    renderImage: (bitmap, restore) => void calls.push(['renderImage', bitmap.width, restore]),
  };
  return c;
}

function emb(): Uint8Array {
  expect(
    Q.InputData('line', [
      { x: 0, y: 0 },
      { x: 400, y: 100 },
    ]),
  ).toBe(EErrorCode.SUCCESS);
  expect(Q.SaveEmbFile(TARGET_FILE, DEFAULT_MACHINE.model)).toBe(EErrorCode.SUCCESS);
  const bytes = Q.FS.readFile(TARGET_FILE).slice();
  Q.DeleteAll();
  return bytes;
}

const flush = () => new Promise((r) => setTimeout(r, 0));

beforeAll(async () => {
  if (nodeEngineBuilt) Q = await loadNodeEngine();
});

beforeEach(() => {
  if (!nodeEngineBuilt) return;
  shared.engine = Q;
  const [left, top, right, bottom, maxStitches, maxPitch, connectStep, maxFileSize] = machineLimits(DEFAULT_MACHINE);
  Q.Init(0, left, top, right, bottom, false, 0, 0, 0, 0, maxStitches, maxPitch, connectStep, maxFileSize);
  host = new Host();
  setChannel(host);
  useProcess().value = 'desktop';
  shared.toasts = [];
  shared.confirms = [];
});

afterEach(() => {
  resetFileService();
  resetChannels();
  resetCustomMachinesState();
  setChannel(null);
});

describe.skipIf(!nodeEngineBuilt)('set-up in the desktop', () => {
  it('listens for the files of the command line before it says it is ready; the first path opens', async () => {
    const service = useFileService();
    await service.initializeFileService(controller());
    const events = host.commands().filter((c) => c.startsWith('plugin:event'));
    expect(events).toEqual(['plugin:event|listen association-file-open', 'plugin:event|emit frontend-ready']);

    host.files.set('/work/QORS0011.emb', emb());
    host.deliver('association-file-open', ['/work/QORS0011.emb', '/work/other.emb']);
    await flush();
    expect(useQorFileInfo().value).toEqual({ path: '/work/QORS0011.emb', comment: '' });
    expect(host.commands().filter((c) => c === 'read_file')).toEqual(['read_file']);
  });

  it('a second mount says it is ready again but listens only once', async () => {
    const service = useFileService();
    await service.initializeFileService(controller());
    // A second call while mounted does nothing.
    await service.initializeFileService(controller());
    service.destroyFileService();
    await service.initializeFileService(controller());
    const events = host.commands().filter((c) => c.startsWith('plugin:event'));
    expect(events).toEqual([
      'plugin:event|listen association-file-open',
      'plugin:event|emit frontend-ready',
      'plugin:event|emit frontend-ready',
    ]);
  });

  it('without the engine it fails and talks to no host', async () => {
    shared.engine = null;
    await expect(useFileService().initializeFileService(controller())).rejects.toThrow('Wasm module not initialized');
    expect(fileCommands()).toEqual([]);
  });

  it('the browser neither listens nor says it is ready', async () => {
    useProcess().value = 'browser';
    await useFileService().initializeFileService(controller());
    expect(fileCommands()).toEqual([]);
  });
});

describe.skipIf(!nodeEngineBuilt)('saving', () => {
  it('Save without a path with a directory asks for the Save dialog and writes nothing', async () => {
    const service = useFileService();
    await service.initializeFileService(controller());
    for (const path of ['', 'dropped.emb']) {
      useQorFileInfo().value = { path, comment: '' };
      service.isSaveDialogOpen.value = false;
      await service.overwrite();
      expect(service.isSaveDialogOpen.value).toBe(true);
    }
    expect(host.commands()).not.toContain('save_file');
    expect(shared.toasts).toEqual([]);
  });

  it('Save under the current path reports "Saved." and clears the dirty flag; a refused write does neither', async () => {
    const service = useFileService();
    await service.initializeFileService(controller());
    Q.InputData('line', [
      { x: 0, y: 0 },
      { x: 400, y: 0 },
    ]);
    useIsDirty().value = true;
    useQorFileInfo().value = { path: '/w/QORS0001.sew', comment: '' };

    host.failing.add('save_file');
    await service.overwrite();
    expect(shared.toasts).toEqual([
      { severity: 'error', summary: 'Error', detail: '<toast.failed_to_save>', life: 3000 },
    ]);
    expect(useIsDirty().value).toBe(true);
    expect(Q.IsDirty()).toBe(true);

    host.failing.clear();
    shared.toasts = [];
    await service.overwrite();
    expect(shared.toasts).toEqual([{ severity: 'info', summary: 'Info', detail: '<toast.saved>', life: 3000 }]);
    expect(useIsDirty().value).toBe(false);
    expect(host.files.has('/w/QORS0001.sew')).toBe(true);
  });

  it('a DXF export keeps the dirty flag; CSV waits for its export', async () => {
    const service = useFileService();
    await service.initializeFileService(controller());
    Q.InputData('line', [
      { x: 0, y: 0 },
      { x: 400, y: 0 },
    ]);
    useIsDirty().value = true;
    expect(await service.writeFile('/w/QORS0001.dxf')).toEqual({ success: true, isSaved: false });
    expect(useIsDirty().value).toBe(true);
    expect(await service.writeFile('/w/QORS0001.csv')).toEqual({
      success: false,
      message: '<toast.invalid_extension>',
    });
  });
});

describe.skipIf(!nodeEngineBuilt)('new file and the background image', () => {
  it('New empties the program, the comment and the file, after the question', async () => {
    const service = useFileService();
    const c = controller();
    await service.initializeFileService(c);
    Q.InputData('line', [
      { x: 0, y: 0 },
      { x: 400, y: 0 },
    ]);
    Q.SetComment('old');
    useQorFileInfo().value = { path: '/w/QORS0002.emb', comment: 'old' };

    service.confirmNewFile();
    expect(service.isNewFileConfirmDialogOpen.value).toBe(true);
    expect(shared.confirms[0].message).toBe('<confirm.new_confirm>');
    shared.confirms[0].reject!();
    expect(service.isNewFileConfirmDialogOpen.value).toBe(false);
    expect(Q.HasSewingData()).toBe(true);

    service.confirmNewFile();
    shared.confirms[1].accept!();
    expect(service.isNewFileConfirmDialogOpen.value).toBe(false);
    expect(c.calls).toEqual([['deleteAll']]);
    expect(Q.HasSewingData()).toBe(false);
    expect(Q.GetComment()).toBe('');
    expect(useQorFileInfo().value).toEqual({ path: '', comment: '' });
  });

  it('the image copied into the application data is shown again on the next mount, until it is deleted', async () => {
    const listeners: (() => void)[] = [];
    const events: ImageDeleteEvents = {
      on: (_e, h) => void listeners.push(h),
      off: (_e, h) => void listeners.splice(listeners.indexOf(h), 1),
    };
    const service = useFileService();
    await service.initializeFileService(controller(), events);
    // The file manager decodes with createImageBitmap, which this environment lacks: stand one in.
    vi.stubGlobal('createImageBitmap', async () => ({ width: 7, height: 3, close: () => undefined }));
    try {
      await service.handleDropFile([new File([new Uint8Array([1, 2])], 'template.PNG')]);
      expect(currentBackgroundImage()).toEqual({ path: '/data/images/template.png', mimeType: 'image/png' });

      service.destroyFileService();
      expect(listeners).toEqual([]);
      const second = controller();
      await service.initializeFileService(second, events);
      expect(second.calls).toEqual([['renderImage', 7, true]]);

      listeners[0]();
      expect(currentBackgroundImage()).toBeNull();
      service.destroyFileService();
      const third = controller();
      await service.initializeFileService(third, events);
      expect(third.calls).toEqual([]);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('an image that is gone from the application data is forgotten', async () => {
    const service = useFileService();
    await service.initializeFileService(controller());
    vi.stubGlobal('createImageBitmap', async () => ({ width: 7, height: 3, close: () => undefined }));
    try {
      await service.handleDropFile([new File([new Uint8Array([1, 2])], 'a.bmp')]);
      host.files.delete('/data/images/a.bmp');
      service.destroyFileService();
      const next = controller();
      await service.initializeFileService(next);
      expect(next.calls).toEqual([]);
      expect(currentBackgroundImage()).toBeNull();
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
