// The file manager against the real engine module in Node, with a host whose files live in a map.
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { EErrorCode, TARGET_FILE, type QorLibModule } from '@/engine';
import { setChannel, type HostChannel } from '@/host';
import {
  CUSTOM_MACHINE_TEMPLATE,
  DEFAULT_MACHINE,
  findMachine,
  machineLimits,
  type Machine,
} from '@/services/machines';
import { loadNodeEngine, nodeEngineBuilt } from '@/testing/nodeEngine';
import type { DecodedImage, FileServiceController } from './controller';
import { FileManager, machineOfEmb, type BackgroundImage } from './fileManager';
import { MAX_FILE_SIZE } from './paths';

const t = (key: string) => `<${key}>`;

// ---- A host with files in a map ------------------------------------------------------------

class FakeHost implements HostChannel {
  files = new Map<string, Uint8Array>();
  /** Sizes that differ from the bytes held (a file too large to hold here). */
  sizes = new Map<string, number>();
  calls: string[] = [];
  failing = new Set<string>();

  async invoke(cmd: string, args: Record<string, unknown> = {}): Promise<unknown> {
    this.calls.push(cmd);
    if (this.failing.has(cmd)) throw { code: 'IO_ERROR' };
    const path = args.path as string;
    switch (cmd) {
      case 'file_size':
        if (this.sizes.has(path)) return this.sizes.get(path);
        if (!this.files.has(path)) throw { code: 'IO_ERROR' };
        return this.files.get(path)!.length;
      case 'read_file':
        if (!this.files.has(path)) throw { code: 'IO_ERROR' };
        return this.files.get(path);
      case 'file_exists':
        return this.files.has(path);
      case 'save_file':
        this.files.set(path, Uint8Array.from(args.data as Uint8Array));
        return null;
      case 'save_image_to_app_data': {
        const stored = `/data/images/${args.fileName as string}`;
        this.files.set(stored, Uint8Array.from(args.data as Uint8Array));
        return stored;
      }
      default:
        throw `Command ${cmd} not found`;
    }
  }
  transformCallback(): number {
    return 0;
  }
  unregisterCallback(): void {}
}

// ---- The engine and its files --------------------------------------------------------------

let Q: QorLibModule;

function init(machine: Machine = DEFAULT_MACHINE): void {
  const [left, top, right, bottom, maxStitches, maxPitch, connectStep, maxFileSize] = machineLimits(machine);
  Q.Init(0, left, top, right, bottom, false, 0, 0, 0, 0, maxStitches, maxPitch, connectStep, maxFileSize);
  Q.SetForceAppendToEnd(true);
}

function drawLines(n: number, y0 = 0): void {
  for (let i = 0; i < n; i++) {
    expect(
      Q.InputData('line', [
        { x: -1000, y: y0 + i * 100 },
        { x: 1000, y: y0 + i * 100 + 50 },
      ]),
    ).toBe(EErrorCode.SUCCESS);
  }
}

function outlineCount(): number {
  const outlines = Q.GetOutlines();
  outlines.forEach((o) => o.delete());
  return outlines.length;
}

/** What the engine writes for a program of `lines` lines (a fresh editor each time). */
function fixture(kind: 'emb' | 'sew', lines: number, model = DEFAULT_MACHINE.model, comment = ''): Uint8Array {
  init();
  drawLines(lines);
  Q.SetComment(comment);
  const code = kind === 'emb' ? Q.SaveEmbFile(TARGET_FILE, model) : Q.SaveSewFile(TARGET_FILE);
  expect(code).toBe(EErrorCode.SUCCESS);
  return Q.FS.readFile(TARGET_FILE).slice();
}

function fileOf(name: string, bytes: Uint8Array): File {
  return new File([bytes as BlobPart], name);
}

// ---- The file manager with recording callbacks ----------------------------------------------

interface Harness {
  fm: FileManager;
  host: FakeHost;
  notes: { severity: string; summary: string; detail: string; life: number }[];
  editErrors: number[];
  loads: unknown[][];
  appendQuestions: number;
  machine: Machine;
  controller: FileServiceController & { calls: unknown[][] };
  images: BackgroundImage[];
  downloads: { name: string; bytes: Uint8Array }[];
  custom: Machine[];
  decoded: { width: number; height: number; closed: boolean }[];
}

function harness(process: 'desktop' | 'browser' = 'desktop', decode?: (type: string) => DecodedImage): Harness {
  const host = new FakeHost();
  setChannel(host);
  const calls: unknown[][] = [];
  const h: Harness = {
    host,
    notes: [],
    editErrors: [],
    loads: [],
    appendQuestions: 0,
    machine: DEFAULT_MACHINE,
    controller: {
      calls,
      readQorFile: () => calls.push(['readQorFile']),
      scaleToFit: (ms) => calls.push(['scaleToFit', ms]),
      updateMachine: (m) => calls.push(['updateMachine', m.model]),
      deleteAll: () => calls.push(['deleteAll']),
      renderImage: (bitmap, restore) => void calls.push(['renderImage', bitmap.width, bitmap.height, restore]),
    },
    images: [],
    downloads: [],
    custom: [],
    decoded: [],
    fm: null as unknown as FileManager,
  };
  h.fm = new FileManager({
    process,
    programmer: Q,
    controller: h.controller,
    onSewingDataLoad: (...args) => {
      h.loads.push(args);
      h.controller.readQorFile();
      h.controller.scaleToFit(400);
    },
    onDxfDataLoad: () => h.loads.push(['dxf']),
    onCsvDataLoad: (text) => h.loads.push(['csv', text]),
    showConfirmAppendDialog: () => void h.appendQuestions++,
    setMachine: (m) => {
      h.machine = m;
      h.controller.updateMachine(m);
    },
    getMachine: () => h.machine,
    getCustomMachines: () => h.custom,
    onImageSavedToAppData: (image) => h.images.push(image),
    notify: { add: (m) => h.notes.push(m) },
    t,
    notifyEditError: (code) => h.editErrors.push(code),
    decodeImage: async (_bytes, type) => {
      if (!decode) throw new Error('no decoder');
      const image = decode(type);
      const record = { width: image.width, height: image.height, closed: false };
      h.decoded.push(record);
      return { width: image.width, height: image.height, close: () => (record.closed = true) };
    },
    download: (bytes, name) => h.downloads.push({ name, bytes: bytes.slice() }),
  });
  return h;
}

const error = (key: string) => ({ severity: 'error', summary: 'Error', detail: `<${key}>`, life: 3000 });
const warning = (key: string) => ({ severity: 'warn', summary: 'Warning', detail: `<${key}>`, life: 5000 });

beforeAll(async () => {
  if (nodeEngineBuilt) Q = await loadNodeEngine();
});

afterEach(() => setChannel(null));

describe('the machine an EMB file names', () => {
  const custom = { ...CUSTOM_MACHINE_TEMPLATE, model: 'MY-MACH 1', id: 'c1' };
  it.each([
    ['', DEFAULT_MACHINE.model, 'toast.empty_emb_machine'],
    ['UNKNOWN', DEFAULT_MACHINE.model, 'toast.empty_emb_machine'],
    ['unknown', DEFAULT_MACHINE.model, 'toast.empty_emb_machine'],
    ['QVM999', DEFAULT_MACHINE.model, 'toast.unsupported_emb_machine'],
    ['qvm180r', DEFAULT_MACHINE.model, 'toast.unsupported_emb_machine'],
    ['QVM180R', 'QVM180R', null],
    ['MY-MACH 1', 'MY-MACH 1', null],
  ])('"%s" gives %s', (name, model, warningKey) => {
    const chosen = machineOfEmb(name, [custom]);
    expect(chosen.machine.model).toBe(model);
    expect(chosen.warning).toBe(warningKey);
  });
});

describe.skipIf(!nodeEngineBuilt)('opening', () => {
  let emb: Uint8Array;
  let sew: Uint8Array;
  let embR: Uint8Array;
  beforeAll(() => {
    emb = fixture('emb', 3, DEFAULT_MACHINE.model, 'three lines');
    sew = fixture('sew', 2);
    embR = fixture('emb', 1, 'QVM180R');
  });
  beforeEach(() => init());

  it('an EMB file replaces the empty program: its machine, path and comment, a read-back and a fit', async () => {
    const h = harness();
    h.host.files.set('/work/QORS0007.emb', embR);
    await h.fm.handleSelectFile('/work/QORS0007.emb');
    expect(outlineCount()).toBe(1);
    expect(Q.IsDirty()).toBe(false);
    expect(h.machine.model).toBe('QVM180R');
    expect(h.loads).toEqual([['/work/QORS0007.emb', '']]);
    expect(h.controller.calls).toEqual([['updateMachine', 'QVM180R'], ['readQorFile'], ['scaleToFit', 400]]);
    expect(h.notes).toEqual([]);
  });

  it('the comment of the file comes with it; a SEW file keeps the machine', async () => {
    const h = harness();
    h.host.files.set('C:\\emb\\a.EMB', emb);
    await h.fm.handleSelectFile('C:\\emb\\a.EMB');
    expect(h.loads).toEqual([['C:\\emb\\a.EMB', 'three lines']]);

    init();
    h.machine = findMachine('QVM162R')!;
    h.loads = [];
    h.host.files.set('/w/b.sew', sew);
    await h.fm.handleSelectFile('/w/b.sew');
    expect(outlineCount()).toBeGreaterThan(0);
    expect(h.machine.model).toBe('QVM162R');
    expect(h.loads).toEqual([['/w/b.sew', '']]);
  });

  it.each([
    ['an EMB file without a machine name', ''],
    ['an EMB file whose machine is UNKNOWN', 'UNKNOWN'],
  ])('%s opens with the default machine after a 5-second warning', async (_name, model) => {
    const bytes = fixture('emb', 1, model);
    init();
    const h = harness();
    h.machine = findMachine('QVM180R')!;
    h.host.files.set('/w/x.emb', bytes);
    await h.fm.handleSelectFile('/w/x.emb');
    expect(outlineCount()).toBe(1);
    expect(h.machine.model).toBe(DEFAULT_MACHINE.model);
    expect(h.notes).toEqual([warning('toast.empty_emb_machine')]);
  });

  describe('bad input changes nothing', () => {
    const half = () => emb.slice(0, emb.length - 10);
    const sewBroken = () => {
      const b = sew.slice();
      b[0] ^= 0xff;
      return b;
    };
    const cases: [string, string, () => Uint8Array, object[], number[]][] = [
      ['an unknown extension', '/w/a.txt', () => emb, [error('toast.invalid_file')], []],
      ['a path without extension', '/w/noext', () => emb, [error('toast.invalid_file')], []],
      ['a truncated EMB file', '/w/t.emb', half, [], [EErrorCode.FAIL]],
      ['a corrupt SEW file', '/w/c.sew', sewBroken, [], [EErrorCode.FAIL]],
      ['a truncated SEW file', '/w/t.sew', () => sew.slice(0, 40), [], [EErrorCode.FAIL]],
      ['an EMB file that is only a header', '/w/h.emb', () => emb.slice(0, 100), [], [EErrorCode.FAIL]],
    ];
    it.each(cases)('%s', async (_name, path, bytes, notes, editErrors) => {
      drawLines(2);
      const before = outlineCount();
      const h = harness();
      const start = findMachine('QVM162R')!;
      h.machine = start;
      // The program is not empty, so a good sewing file would ask first; a bad one never gets there.
      h.host.files.set(path, bytes());
      await h.fm.load(path, path.split('.').pop()!, bytes());
      expect(h.notes).toEqual(notes);
      if (editErrors.length) {
        // Asked first because the program has data; the answer "Open as New" then fails.
        expect(h.appendQuestions).toBe(1);
        h.fm.onOverwriteConfirmed();
      }
      expect(h.editErrors).toEqual(editErrors);
      expect(h.notes).toEqual(notes);
      expect(outlineCount()).toBe(before);
      expect(Q.IsDirty()).toBe(true);
      expect(h.machine).toBe(start);
      expect(h.loads).toEqual([]);
    });

    it.each([
      ['a truncated EMB file', half],
      ['an EMB file that is only a header', () => emb.slice(0, 100)],
    ])('%s into an empty program keeps the machine and shows no machine warning', async (_name, bytes) => {
      const h = harness();
      const start = findMachine('QVM162R')!;
      h.machine = start;
      h.host.files.set('/w/bad.emb', bytes());
      await h.fm.handleSelectFile('/w/bad.emb');
      expect(h.editErrors).toEqual([EErrorCode.FAIL]);
      expect(h.notes).toEqual([]);
      expect(h.machine).toBe(start);
      // The engine was given the machine back as well.
      expect(h.controller.calls.at(-1)).toEqual(['updateMachine', 'QVM162R']);
      expect(outlineCount()).toBe(0);
      expect(h.loads).toEqual([]);
    });
  });

  it('the size limit is 20 MiB: one byte more is refused before the file is read', async () => {
    const h = harness();
    h.host.files.set('/w/big.emb', emb);
    h.host.sizes.set('/w/big.emb', MAX_FILE_SIZE + 1);
    await h.fm.handleSelectFile('/w/big.emb');
    expect(h.notes).toEqual([error('toast.too_large_file')]);
    expect(h.host.calls).toEqual(['file_size']);

    h.host.sizes.set('/w/big.emb', MAX_FILE_SIZE);
    h.notes = [];
    await h.fm.handleSelectFile('/w/big.emb');
    expect(h.host.calls).toEqual(['file_size', 'file_size', 'read_file']);
    expect(h.notes).toEqual([]);
    expect(outlineCount()).toBe(3);

    // Bytes beyond the limit are refused even when the size said otherwise.
    await h.fm.load('/w/x.emb', 'emb', new Uint8Array(MAX_FILE_SIZE + 1));
    expect(h.notes).toEqual([error('toast.too_large_file')]);
  });

  it('a file the host cannot read gives "Failed to load file"', async () => {
    const h = harness();
    await h.fm.handleSelectFile('/w/missing.emb');
    h.host.files.set('/w/there.emb', emb);
    h.host.failing.add('read_file');
    await h.fm.handleSelectFile('/w/there.emb');
    expect(h.notes).toEqual([error('toast.failed_to_load'), error('toast.failed_to_load')]);
    expect(outlineCount()).toBe(0);
  });

  describe('the append question', () => {
    async function asked(h: Harness, path: string, bytes: Uint8Array) {
      drawLines(2, 1000);
      h.host.files.set(path, bytes);
      await h.fm.handleSelectFile(path);
      expect(h.appendQuestions).toBe(1);
      expect(h.fm.pendingFileData?.filePath).toBe(path);
      expect(outlineCount()).toBe(2);
      expect(h.loads).toEqual([]);
    }

    it('"Open and Append" adds the file after the program and keeps the machine and path', async () => {
      const h = harness();
      await asked(h, '/w/QORS0042.emb', embR);
      h.fm.onAppendConfirmed();
      expect(outlineCount()).toBe(3);
      expect(h.machine.model).toBe(DEFAULT_MACHINE.model);
      expect(h.loads).toEqual([[]]);
      expect(h.fm.pendingFileData).toBeNull();
      expect(Q.IsDirty()).toBe(true);
    });

    it('"Open as New" replaces the program and applies the file\'s machine', async () => {
      const h = harness();
      await asked(h, '/w/QORS0042.emb', embR);
      h.fm.onOverwriteConfirmed();
      expect(outlineCount()).toBe(1);
      expect(h.machine.model).toBe('QVM180R');
      expect(h.loads).toEqual([['/w/QORS0042.emb', '']]);
      expect(h.fm.pendingFileData).toBeNull();
    });

    it('a SEW file is appended too; cancel forgets the file', async () => {
      const h = harness();
      await asked(h, '/w/s.sew', sew);
      h.fm.onAppendConfirmed();
      expect(outlineCount()).toBeGreaterThan(2);

      init();
      const c = harness();
      await asked(c, '/w/s.sew', sew);
      c.fm.onCancelConfirmed();
      expect(c.fm.pendingFileData).toBeNull();
      c.fm.onAppendConfirmed();
      expect(outlineCount()).toBe(2);
      expect(c.loads).toEqual([]);
    });

    it('a file that cannot be appended is reported and changes nothing', async () => {
      const h = harness();
      await asked(h, '/w/t.emb', emb.slice(0, emb.length - 1));
      h.fm.onAppendConfirmed();
      expect(h.editErrors).toEqual([EErrorCode.FAIL]);
      expect(outlineCount()).toBe(2);
      expect(h.loads).toEqual([]);
    });
  });

  it("DXF bytes go to the engine's file for the import; CSV text to its import", async () => {
    const h = harness();
    await h.fm.load('/w/d.dxf', 'DXF', new TextEncoder().encode('0\nEOF\n'));
    expect(new TextDecoder().decode(Q.FS.readFile(TARGET_FILE))).toBe('0\nEOF\n');
    await h.fm.load('/w/p.csv', 'csv', new TextEncoder().encode('x,y\n1,2'));
    expect(h.loads).toEqual([['dxf'], ['csv', 'x,y\n1,2']]);
    expect(outlineCount()).toBe(0);
  });
});

describe.skipIf(!nodeEngineBuilt)('drops', () => {
  let emb: Uint8Array;
  beforeAll(() => {
    emb = fixture('emb', 1);
  });
  beforeEach(() => init());

  it.each([
    ['two files', () => [fileOf('a.emb', emb), fileOf('b.emb', emb)], 'toast.please_drop_single_file'],
    ['a file without extension', () => [fileOf('README', emb)], 'toast.invalid_file'],
    ['a file of another kind', () => [fileOf('a.gif', emb)], 'toast.invalid_file'],
    ['an empty file', () => [fileOf('a.emb', new Uint8Array(0))], 'toast.failed_to_load'],
    ['a file over 20 MiB', () => [{ name: 'a.emb', size: MAX_FILE_SIZE + 1 } as File], 'toast.too_large_file'],
  ])('%s is refused', async (_name, files, key) => {
    const h = harness();
    await h.fm.handleDropFile(files());
    expect(h.notes).toEqual([error(key)]);
    expect(outlineCount()).toBe(0);
  });

  it('nothing dropped does nothing; one EMB file opens under its name', async () => {
    const h = harness();
    await h.fm.handleDropFile([]);
    expect(h.notes).toEqual([]);
    await h.fm.handleDropFile([fileOf('dropped.Emb', emb)]);
    expect(outlineCount()).toBe(1);
    expect(h.loads).toEqual([['dropped.Emb', '']]);
    expect(h.host.calls).toEqual([]);
  });
});

describe.skipIf(!nodeEngineBuilt)('background images', () => {
  const png = new Uint8Array([137, 80, 78, 71]);
  beforeEach(() => init());

  it.each([
    [8192, 8192, true],
    [8193, 100, false],
    [100, 8193, false],
  ])('%i x %i pixels: accepted %s', async (width, height, accepted) => {
    const h = harness('browser', () => ({ width, height, close: () => undefined }));
    await h.fm.handleDropFile([fileOf('photo.png', png)]);
    if (accepted) {
      expect(h.controller.calls).toEqual([['renderImage', width, height, false]]);
      expect(h.notes).toEqual([]);
    } else {
      expect(h.controller.calls).toEqual([]);
      expect(h.decoded[0].closed).toBe(true);
      expect(h.notes).toEqual([error('toast.too_large_image_dimensions')]);
    }
    // The browser keeps no copy.
    expect(h.host.calls).toEqual([]);
  });

  it('an image that cannot be decoded gives "Failed to load file"', async () => {
    const h = harness('desktop');
    await h.fm.handleDropFile([fileOf('broken.jpg', png)]);
    expect(h.notes).toEqual([error('toast.failed_to_load')]);
    expect(h.controller.calls).toEqual([]);
    expect(h.host.calls).toEqual([]);
  });

  it('the desktop copies the image into the application data under its base name and remembers it', async () => {
    const types: string[] = [];
    const h = harness('desktop', (type) => (types.push(type), { width: 10, height: 20, close: () => undefined }));
    h.host.files.set('C:\\pics\\Photo.v2.JPEG', png);
    await h.fm.handleSelectFile('C:\\pics\\Photo.v2.JPEG');
    expect(types).toEqual(['image/jpeg']);
    expect(h.host.calls).toEqual(['file_size', 'read_file', 'save_image_to_app_data']);
    expect(h.images).toEqual([{ path: '/data/images/Photo.jpeg', mimeType: 'image/jpeg' }]);
    expect(h.controller.calls).toEqual([['renderImage', 10, 20, false]]);
  });

  it('a failed copy still shows the image but remembers nothing', async () => {
    const h = harness('desktop', () => ({ width: 10, height: 20, close: () => undefined }));
    h.host.failing.add('save_image_to_app_data');
    await h.fm.handleDropFile([fileOf('a.bmp', png)]);
    expect(h.images).toEqual([]);
    expect(h.controller.calls).toEqual([['renderImage', 10, 20, false]]);
    expect(h.notes).toEqual([]);
  });

  it("restoring shows the stored image at the engine's placement; a missing file restores nothing", async () => {
    const h = harness('desktop', () => ({ width: 5, height: 6, close: () => undefined }));
    expect(await h.fm.restoreImage({ path: '/data/images/gone.png', mimeType: 'image/png' })).toBe(false);
    h.host.files.set('/data/images/a.png', png);
    expect(await h.fm.restoreImage({ path: '/data/images/a.png', mimeType: 'image/png' })).toBe(true);
    expect(h.controller.calls).toEqual([['renderImage', 5, 6, true]]);
  });
});

describe.skipIf(!nodeEngineBuilt)('saving', () => {
  beforeEach(() => init());

  function engineBytes(kind: 'emb' | 'sew' | 'dxf', model = DEFAULT_MACHINE.model): Uint8Array {
    const code =
      kind === 'emb'
        ? Q.SaveEmbFile(TARGET_FILE, model)
        : kind === 'sew'
          ? Q.SaveSewFile(TARGET_FILE)
          : Q.SaveDxfFile(TARGET_FILE);
    expect(code).toBe(EErrorCode.SUCCESS);
    return Q.FS.readFile(TARGET_FILE).slice();
  }

  it.each([
    ['emb', true],
    ['sew', true],
    ['dxf', false],
  ] as const)(
    "%s: the engine's bytes reach save_file; a sewing file marks the program clean",
    async (kind, isSaved) => {
      drawLines(2);
      const expected = engineBytes(kind);
      const h = harness();
      const path = `/home/me/QORS0003.${kind}`;
      expect(await h.fm.writeFile(path)).toEqual({ success: true, isSaved });
      expect(h.host.files.get(path)).toEqual(expected);
      expect(Q.IsDirty()).toBe(!isSaved);
    },
  );

  it.each([
    ['an unknown extension', '/w/a.txt', 'toast.invalid_extension'],
    ['an image extension', '/w/a.png', 'toast.invalid_extension'],
    ['a path without directory', 'QORS0001.emb', 'toast.no_directory_path'],
    ['a path without extension', '/w/noext', 'toast.invalid_extension'],
  ])('%s fails and writes nothing', async (_name, path, key) => {
    drawLines(1);
    const h = harness();
    expect(await h.fm.writeFile(path)).toEqual({ success: false, message: `<${key}>` });
    expect(h.host.calls).toEqual([]);
    expect(Q.IsDirty()).toBe(true);
  });

  it("an EMB file is refused while the machine's name cannot be stored in it; SEW still saves", async () => {
    drawLines(1);
    const h = harness();
    h.machine = { ...CUSTOM_MACHINE_TEMPLATE, model: 'Much too long name' };
    expect(await h.fm.writeFile('/w/QORS0001.emb')).toEqual({
      success: false,
      message: '<toast.invalid_emb_machine_name>',
    });
    expect(h.host.calls).toEqual([]);
    expect((await h.fm.writeFile('/w/QORS0001.sew')).success).toBe(true);
  });

  it("the engine's failures have their messages, and the bytes of an earlier file are never sent", async () => {
    const h = harness();
    // Bytes of an opened file are still in the engine's file.
    Q.FS.writeFile(TARGET_FILE, new Uint8Array([1, 2, 3]));
    expect(await h.fm.writeFile('/w/QORS0001.emb')).toEqual({ success: false, message: '<toast.no_data>' });
    expect(await h.fm.writeFile('/w/QORS0001.sew')).toEqual({
      success: false,
      message: '<edit_error.fail_no_stitch>',
    });
    expect(h.host.calls).toEqual([]);
  });

  it('needle points beyond what an EMB file can hold refuse the EMB save', async () => {
    // An 8000-unit area is stored at a quarter unit, so 16-bit coordinates end at 8191 units;
    // without the range check a line can reach beyond.
    const area = { leftEdge: -4000, bottomEdge: -4000, rightEdge: 4000, topEdge: 4000 };
    const wide = { ...CUSTOM_MACHINE_TEMPLATE, model: 'WIDE', sewingArea: area };
    init(wide);
    Q.SetCheckInRange(false);
    expect(
      Q.InputData('line', [
        { x: 0, y: 0 },
        { x: 9000, y: 0 },
      ]),
    ).toBe(EErrorCode.SUCCESS);
    const h = harness();
    h.machine = wide;
    expect(await h.fm.writeFile('/w/QORS0001.emb')).toEqual({
      success: false,
      message: '<toast.emb_coord_out_of_range>',
    });
    expect(h.host.calls).toEqual([]);
    expect(Q.IsDirty()).toBe(true);
  });

  it('a save the host refuses fails with "Failed to save file" and leaves the program dirty', async () => {
    drawLines(1);
    const h = harness();
    h.host.failing.add('save_file');
    expect(await h.fm.writeFile('/readonly/QORS0001.emb')).toEqual({
      success: false,
      message: '<toast.failed_to_save>',
    });
    expect(Q.IsDirty()).toBe(true);
  });

  it("the browser saves and exports by download, named by the path's last component", async () => {
    drawLines(2);
    const emb = engineBytes('emb');
    const sew = engineBytes('sew');
    const h = harness('browser');
    expect(h.fm.downloadVirtualFile('QORS0012.emb')).toEqual({ success: true, isSaved: true });
    expect(Q.IsDirty()).toBe(false);
    expect(await h.fm.writeFile('C:\\x\\QORS0012.SEW')).toEqual({ success: true, isSaved: true });
    expect(h.fm.downloadVirtualFile('a.txt')).toEqual({ success: false, message: '<toast.invalid_extension>' });
    expect(h.downloads).toEqual([
      { name: 'QORS0012.emb', bytes: emb },
      { name: 'QORS0012.SEW', bytes: sew },
    ]);
    expect(h.host.calls).toEqual([]);
  });
});
