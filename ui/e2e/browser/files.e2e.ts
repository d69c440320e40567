// Opening, appending, saving and dropping files in a plain browser: the file input, the append
// question, downloads, and the notifications of bad input.
import { readFile } from 'node:fs/promises';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { launchBrowser, openPage, storeKey } from '../support/browser';
import { en } from '../support/catalogue';
import { programFiles, sewWithoutStamp } from '../support/fixtures';

const ACCEPTED = { [storeKey('tos-consent.json', 'consent')]: { latestAgreedVersion: '1.0' } };

let browser: Browser;
const url = inject('pageUrl');
let three: { emb: Buffer; sew: Buffer };
let two: { emb: Buffer; sew: Buffer };

beforeAll(async () => {
  browser = await launchBrowser();
  three = await programFiles({ lines: 3, model: 'QVM180R', comment: 'three lines' });
  two = await programFiles({ lines: 2 });
});
afterAll(() => browser?.close());

async function editor(): Promise<Page> {
  const page = await openPage(browser, url, '/', ACCEPTED);
  await expect
    .poll(() => page.getByTestId('editor-page').getAttribute('data-engine-ready'), { timeout: 20000 })
    .toBe('true');
  return page;
}

/** The program the engine holds: its outline count and total stitches, and the dirty flag. */
const program = (page: Page) =>
  page.evaluate(() => {
    const Q = window.__velmoraTest!.getProgrammer()!;
    const outlines = Q.GetOutlines();
    const n = outlines.length;
    outlines.forEach((o) => o.delete());
    return { outlines: n, stitches: Q.GetTotalNumStitch(), dirty: Q.IsDirty() };
  });

const channel = <T>(page: Page, key: string) =>
  page.evaluate((k) => window.__velmoraTest!.channel(k), key) as Promise<T>;

/** What the engine writes for the program now held, in the format of the extension. */
const engineBytes = (page: Page, kind: 'emb' | 'sew', model: string) =>
  page.evaluate(
    ([k, m]) => {
      const Q = window.__velmoraTest!.getProgrammer()!;
      const code = k === 'emb' ? Q.SaveEmbFile('tmp/engine-check.bin', m) : Q.SaveSewFile('tmp/engine-check.bin');
      if (code !== 0) throw new Error(`the engine's save failed with ${code}`);
      return Array.from(Q.FS.readFile('tmp/engine-check.bin'));
    },
    [kind, model] as const,
  );

/** File > Open and the browser's file chooser. */
async function chooseFile(page: Page, name: string, bytes: Buffer) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByTestId('file-open').click()]);
  expect(chooser.isMultiple()).toBe(false);
  await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer: bytes });
}

/** Drops files on the canvas area; each file is {name, bytes} or an image drawn of a size. */
function drop(
  page: Page,
  files: ({ name: string; bytes: number[] } | { name: string; width: number; height: number })[],
) {
  return page.evaluate(async (list) => {
    const transfer = new DataTransfer();
    for (const f of list) {
      if ('bytes' in f) {
        transfer.items.add(new File([new Uint8Array(f.bytes)], f.name));
      } else {
        const canvas = new OffscreenCanvas(f.width, f.height);
        const context = canvas.getContext('2d')!;
        context.fillStyle = '#3366cc';
        context.fillRect(0, 0, f.width, f.height);
        transfer.items.add(new File([await canvas.convertToBlob({ type: 'image/png' })], f.name));
      }
    }
    const target = document.querySelector('[data-testid="editor-canvas-area"]')!;
    target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files);
}

async function newFile(page: Page) {
  await page.getByTestId('file-new').click();
  await page
    .getByRole('alertdialog')
    .getByRole('button', { name: en('confirm.new_file') })
    .click();
}

async function toast(page: Page, key: string, title = 'Error') {
  const message = page.locator('.p-toast-message').filter({ hasText: en(key) });
  await message.waitFor();
  expect(await message.locator('.p-toast-summary').textContent()).toBe(title);
}

async function download(page: Page, click: () => Promise<void>) {
  const [file] = await Promise.all([page.waitForEvent('download'), click()]);
  return { name: file.suggestedFilename(), bytes: Array.from(await readFile((await file.path())!)) };
}

describe('opening', () => {
  it('an EMB file through the file input becomes the program, with its machine, path and comment', async () => {
    const page = await editor();
    await chooseFile(page, 'QORS0005.emb', three.emb);
    await expect.poll(() => program(page)).toMatchObject({ outlines: 3, dirty: false });
    expect(await channel(page, 'QorFileInfo')).toEqual({ path: 'QORS0005.emb', comment: 'three lines' });
    expect((await channel<{ model: string }>(page, 'Machine')).model).toBe('QVM180R');
    expect(await channel(page, 'is-dirty')).toBe(false);
    await page.context().close();
  });

  it('a SEW file into a non-empty program asks first; "Open and Append" appends it and keeps the file', async () => {
    const page = await editor();
    await chooseFile(page, 'QORS0005.emb', three.emb);
    await expect.poll(() => program(page)).toMatchObject({ outlines: 3 });
    const before = await program(page);

    await chooseFile(page, 'other.sew', two.sew);
    await page.getByTestId('confirm-append-dialog').waitFor();
    expect(await page.getByTestId('confirm-append-dialog').textContent()).toContain(en('confirm.data_exists'));
    // Nothing changes while the question is open.
    expect(await program(page)).toEqual(before);
    await page.getByTestId('append-open-and-append').click();
    await expect.poll(async () => (await program(page)).outlines).toBeGreaterThan(3);
    expect((await program(page)).dirty).toBe(true);
    expect(await channel(page, 'QorFileInfo')).toEqual({ path: 'QORS0005.emb', comment: 'three lines' });
    expect((await channel<{ model: string }>(page, 'Machine')).model).toBe('QVM180R');
    await page.getByTestId('confirm-append-dialog').waitFor({ state: 'detached' });

    // "Open as New" replaces the program; cancel leaves it.
    const appended = await program(page);
    await chooseFile(page, 'QORS0002.sew', two.sew);
    await page.getByTestId('append-cancel').click();
    expect(await program(page)).toEqual(appended);
    await chooseFile(page, 'QORS0002.sew', two.sew);
    await page.getByTestId('append-open-as-new').click();
    await expect.poll(() => program(page)).toMatchObject({ dirty: false });
    expect((await program(page)).outlines).toBeLessThan(appended.outlines);
    expect(await channel(page, 'QorFileInfo')).toEqual({ path: 'QORS0002.sew', comment: '' });
    await page.context().close();
  });

  it("a truncated EMB file keeps the machine and shows only the engine's failure", async () => {
    const page = await editor();
    await chooseFile(page, 'QORS0005.emb', three.emb);
    await expect.poll(() => program(page)).toMatchObject({ outlines: 3 });
    // New keeps the machine of the file.
    await newFile(page);
    await expect.poll(() => program(page)).toMatchObject({ outlines: 0 });
    expect(await channel(page, 'QorFileInfo')).toEqual({ path: '', comment: '' });

    await chooseFile(page, 'QORS0009.emb', three.emb.subarray(0, three.emb.length - 7));
    await toast(page, 'edit_error.fail', en('edit_error.title'));
    expect((await program(page)).outlines).toBe(0);
    expect((await channel<{ model: string }>(page, 'Machine')).model).toBe('QVM180R');
    expect(await page.getByText(en('toast.empty_emb_machine')).count()).toBe(0);
    expect(await channel(page, 'QorFileInfo')).toEqual({ path: '', comment: '' });
    await page.context().close();
  });

  it('a corrupt SEW file appended and a wrong file leave the program and the file', async () => {
    const page = await editor();
    await chooseFile(page, 'QORS0005.emb', three.emb);
    await expect.poll(() => program(page)).toMatchObject({ outlines: 3 });
    const before = await program(page);
    const broken = Buffer.from(two.sew);
    broken[0] ^= 0xff;
    await chooseFile(page, 'bad.sew', broken);
    await page.getByTestId('append-open-and-append').click();
    await toast(page, 'edit_error.fail', en('edit_error.title'));
    expect(await program(page)).toEqual(before);

    await chooseFile(page, 'notes.txt', two.sew);
    await toast(page, 'toast.invalid_file');
    expect(await program(page)).toEqual(before);
    expect(await channel(page, 'QorFileInfo')).toEqual({ path: 'QORS0005.emb', comment: 'three lines' });
    await page.context().close();
  });
});

describe('saving by download', () => {
  it('Save As EMB and SEW download what the engine writes, named by the program number', async () => {
    const page = await editor();
    await chooseFile(page, 'QORS0005.emb', three.emb);
    await expect.poll(() => program(page)).toMatchObject({ outlines: 3 });
    // A change makes the program dirty; the save makes it clean.
    await page.evaluate(() =>
      window.__velmoraTest!.getProgrammer()!.InputData('line', [
        { x: 0, y: 0 },
        { x: 300, y: 300 },
      ]),
    );
    expect((await program(page)).dirty).toBe(true);

    await page.getByTestId('file-save-as').click();
    const emb = await download(page, () => page.getByTestId('file-save-as-emb').click());
    expect(emb.name).toBe('QORS0005.emb');
    expect(emb.bytes).toEqual(await engineBytes(page, 'emb', 'QVM180R'));
    await toast(page, 'toast.saved', 'Info');
    expect((await program(page)).dirty).toBe(false);
    expect(await channel(page, 'is-dirty')).toBe(false);

    await page.getByTestId('file-save-as').click();
    const sew = await download(page, () => page.getByTestId('file-save-as-sew').click());
    expect(sew.name).toBe('QORS0005.sew');
    // A SEW file carries its save time and a random number; the rest is the engine's.
    expect(sewWithoutStamp(sew.bytes)).toEqual(sewWithoutStamp(await engineBytes(page, 'sew', '')));
    expect(sew.bytes.length).toBe((await engineBytes(page, 'sew', '')).length);
    expect(await channel(page, 'QorFileInfo')).toMatchObject({ path: 'QORS0005.sew' });

    // The downloaded EMB file opens again as the same program.
    const stitches = (await program(page)).stitches;
    await newFile(page);
    await chooseFile(page, 'QORS0005.emb', Buffer.from(emb.bytes));
    await expect.poll(() => program(page)).toEqual({ outlines: 4, stitches, dirty: false });

    // Download saves under the current file's name.
    const again = await download(page, () => page.getByTestId('file-download').click());
    expect(again).toEqual(emb);
    await page.context().close();
  });

  it('an empty program saves nothing and never reports "Saved."', async () => {
    const page = await editor();
    await page.getByTestId('file-save-as').click();
    await page.getByTestId('file-save-as-sew').click();
    await toast(page, 'edit_error.fail_no_stitch');
    await page.getByTestId('file-save-as').click();
    await page.getByTestId('file-save-as-emb').click();
    await toast(page, 'toast.no_data');
    expect(await page.getByText(en('toast.saved')).count()).toBe(0);
    await page.context().close();
  });
});

describe('drops on the canvas', () => {
  it('an image is shown; one over 8192 pixels, two files and a wrong file are refused', async () => {
    const page = await editor();
    await drop(page, [{ name: 'template.PNG', width: 64, height: 48 }]);
    // The image lies on the canvas, and the engine keeps its placement.
    const image = () =>
      page.evaluate(() => {
        const hook = window.__velmoraTest!;
        const placed = hook.object<{ getImage(): { width: number; height: number } | null }>('editorController')!;
        const kept = hook.getProgrammer()!.GetImage();
        return [placed.getImage(), kept].map((i) => i && { width: i.width, height: i.height });
      });
    const shown = { width: 64, height: 48 };
    await expect.poll(image).toEqual([shown, shown]);

    await drop(page, [{ name: 'huge.png', width: 8193, height: 2 }]);
    await toast(page, 'toast.too_large_image_dimensions');
    await drop(page, [
      { name: 'a.emb', bytes: Array.from(two.emb) },
      { name: 'b.emb', bytes: Array.from(two.emb) },
    ]);
    await toast(page, 'toast.please_drop_single_file');
    await drop(page, [{ name: 'letter.doc', bytes: [1, 2, 3] }]);
    await toast(page, 'toast.invalid_file');
    expect(await image()).toEqual([shown, shown]);
    expect((await program(page)).outlines).toBe(0);

    // A dropped sewing file opens under its name.
    await drop(page, [{ name: 'dropped.emb', bytes: Array.from(two.emb) }]);
    await expect.poll(() => program(page)).toMatchObject({ outlines: 2 });
    expect(await channel(page, 'QorFileInfo')).toEqual({ path: 'dropped.emb', comment: '' });
    await page.context().close();
  });
});
