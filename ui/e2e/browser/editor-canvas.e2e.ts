// The editor canvas in a browser: the sewing area and its grid, a program opened into the engine
// and drawn from the read-back, panning and zooming, the level of detail, undo and redo through
// the controller, dark mode.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { EditorController } from '@/controllers/EditorController';
import type { EditorCanvasManager } from '@/controllers/EditorCanvasManager';
import { launchBrowser, openPage, storeKey } from '../support/browser';
import { embOf, enterSmallProgram, openEmbInPage } from '../support/programs';
import { decodePng, pixelAt, screenshotDifference } from '../support/screenshots';

const ACCEPTED = { [storeKey('tos-consent.json', 'consent')]: { latestAgreedVersion: '1.0' } };
/** Screenshots may differ in this share of their pixels. */
const TOLERANCE = 0.005;

let browser: Browser;
let smallProgram: number[];
const url = inject('pageUrl');

beforeAll(async () => {
  browser = await launchBrowser();
  smallProgram = await embOf('QVM152SX', enterSmallProgram);
});
afterAll(() => browser?.close());

const canvasOf = (page: Page) => page.getByTestId('program-canvas');

async function openEditor(): Promise<Page> {
  const page = await openPage(browser, url, '/', ACCEPTED);
  await expect.poll(() => canvasOf(page).getAttribute('data-canvas-initialized'), { timeout: 20000 }).toBe('true');
  return page;
}

/** Waits until two more frames have been drawn. */
const frames = (page: Page) =>
  page.evaluate(() => new Promise<void>((r) => requestAnimationFrame(() => requestAnimationFrame(() => r()))));

/** Runs a function of the live controller and its canvas in the page. */
function withController<T, A>(page: Page, fn: (c: EditorController, m: EditorCanvasManager, arg: A) => T, arg?: A) {
  return page.evaluate(
    ([source, a]) => {
      const c = window.__velmoraTest!.object<EditorController>('editorController')!;
      return new Function('c', 'm', 'a', `return (${source})(c, m, a);`)(c, c.canvas, a) as T;
    },
    [fn.toString(), arg] as const,
  );
}

const bounds = (page: Page) => withController(page, (_, m) => m.getVisibleBounds());
const scale = (page: Page) => withController(page, (_, m) => m.getCurrentScale());
const channel = <T>(page: Page, key: string) =>
  page.evaluate((k) => window.__velmoraTest!.channel(k), key) as Promise<T>;
const setChannel = (page: Page, key: string, value: unknown) =>
  page.evaluate(([k, v]) => window.__velmoraTest!.setChannel(k, v), [key, value] as const);

async function canvasPicture(page: Page): Promise<Buffer> {
  await frames(page);
  return canvasOf(page).screenshot();
}

describe('sewing area', () => {
  it('shows the machine’s sewing area with its grid on the background', async () => {
    const page = await openEditor();
    // Two steps out from the fit, so that the background shows round the area.
    await withController(page, (c) => {
      c.updateScale(false);
      c.updateScale(false);
    });
    const picture = await canvasPicture(page);
    const png = decodePng(picture);
    const box = (await canvasOf(page).boundingBox())!;
    // Background in a corner, the area's white in the middle, between two grid lines.
    expect(pixelAt(png, 3, 3)).toBe('#d1d5db');
    const area = await withController(page, (_, m) => {
      // A screen point inside the area, off the grid lines (5 mm from a line of the 5 mm grid).
      const p = m.baseContainer.toGlobal({ x: 50, y: 50 });
      return { x: p.x, y: p.y };
    });
    expect(pixelAt(png, area.x, area.y)).toBe('#ffffff');
    expect(png.width).toBe(Math.round(box.width));
    expect(screenshotDifference(picture, 'sewing-area-light')).toBeLessThanOrEqual(TOLERANCE);
    await page.context().close();
  });
});

describe('program', () => {
  it('an EMB file opened into the engine is read back and drawn', async () => {
    const page = await openEditor();
    expect(await openEmbInPage(page, smallProgram)).toBe(0);
    const outlines = await channel<{ index: number; numStitch: number }[]>(page, 'Outlines');
    expect(outlines.map((o) => o.index)).toEqual([0, 1, 2]);
    const picture = await canvasPicture(page);
    expect(screenshotDifference(picture, 'program-light')).toBeLessThanOrEqual(TOLERANCE);
    await page.context().close();
  });

  it('is shown again after a visit to a menu page, by a new controller on the same engine', async () => {
    const page = await openEditor();
    await openEmbInPage(page, smallProgram);
    const first = await withController(page, (c) => c.getNeedlePoints().length);
    await page.getByTestId('help-settings').click();
    await page.getByTestId('settings-page').waitFor();
    await page.getByTestId('return-to-app').click();
    await expect.poll(() => canvasOf(page).getAttribute('data-canvas-initialized')).toBe('true');
    expect(await withController(page, (c) => c.getNeedlePoints().length)).toBe(first);
    expect(await channel<unknown[]>(page, 'Outlines')).toHaveLength(3);
    await page.context().close();
  });

  it('undo and redo, asked through the app bar channel, re-read the program', async () => {
    // There is no app bar yet: the request is written to its channel as the Edit menu will.
    const page = await openEditor();
    await openEmbInPage(page, smallProgram);
    await page.evaluate(() => {
      const hook = window.__velmoraTest!;
      hook.getProgrammer()!.DeleteOutlines([0, 2]);
      hook.object<EditorController>('editorController')!.readQorFile();
    });
    const state = async () => ({
      outlines: (await channel<unknown[]>(page, 'Outlines')).length,
      canUndo: await channel<boolean>(page, 'can-undo'),
      canRedo: await channel<boolean>(page, 'can-redo'),
      isDirty: await channel<boolean>(page, 'is-dirty'),
    });
    expect(await state()).toEqual({ outlines: 1, canUndo: true, canRedo: false, isDirty: true });

    await setChannel(page, 'AppBarEvent', { type: 'undo' });
    // The open itself stays undoable.
    expect(await state()).toEqual({ outlines: 3, canUndo: true, canRedo: true, isDirty: true });
    const undone = await canvasPicture(page);
    expect(screenshotDifference(undone, 'program-light')).toBeLessThanOrEqual(TOLERANCE);

    await setChannel(page, 'AppBarEvent', { type: 'redo' });
    expect(await state()).toEqual({ outlines: 1, canUndo: true, canRedo: false, isDirty: true });
    expect(await withController(page, (c) => c.getOutlines()[0].needlePoints[0].x)).toBe(-600);
    await page.context().close();
  });
});

describe('read-back', () => {
  it('destroys and rebuilds the layers at each read-back without a warning or an error', async () => {
    const page = await openEditor();
    const logged: string[] = [];
    page.on('console', (m) => {
      // The graphics driver's own performance notes are not the page's.
      if ((m.type() === 'warning' || m.type() === 'error') && !m.text().includes('GL Driver Message'))
        logged.push(`${m.type()}: ${m.text()}`);
    });
    await openEmbInPage(page, smallProgram);
    await withController(page, (c) => {
      for (let i = 0; i < 3; i++) c.readQorFile();
    });
    await frames(page);
    expect(logged).toEqual([]);
    await page.context().close();
  });
});

describe('pan and zoom', () => {
  async function pointerToCentre(page: Page) {
    const box = (await canvasOf(page).boundingBox())!;
    const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await page.mouse.move(centre.x, centre.y);
    return centre;
  }

  it('the wheel scrolls the view; with Control it zooms', async () => {
    const page = await openEditor();
    await pointerToCentre(page);
    const s0 = await scale(page);
    const b0 = await bounds(page);
    await page.mouse.wheel(0, 100);
    await frames(page);
    const b1 = await bounds(page);
    expect(await scale(page)).toBeCloseTo(s0, 9);
    // A scroll of 100 moves the view by 40 pixels: 40 / scale units.
    expect(b0.maxY - b1.maxY).toBeCloseTo(40 / s0, 3);

    await page.keyboard.down('Control');
    await page.mouse.wheel(0, -100);
    await page.keyboard.up('Control');
    await expect.poll(() => scale(page)).toBeGreaterThan(s0 * 1.05);
    await page.context().close();
  });

  it('a middle-button drag pans, and so does a left-button drag with the pan tool', async () => {
    const page = await openEditor();
    const centre = await pointerToCentre(page);
    const s = await scale(page);
    // The distance the view followed the pointer, read before the release (the camera may glide on after it).
    const drag = async (button: 'left' | 'middle', dx: number) => {
      await page.mouse.move(centre.x, centre.y);
      await frames(page);
      const before = await bounds(page);
      await page.mouse.down({ button });
      await page.mouse.move(centre.x + dx, centre.y, { steps: 5 });
      const moved = before.minX - (await bounds(page)).minX;
      await page.mouse.up({ button });
      await page.waitForTimeout(300);
      return moved;
    };
    expect(await drag('middle', 200)).toBeCloseTo(200 / s, 0);
    // The select tool does not pan with the left button (what remains of the glide aside).
    expect(Math.abs(await drag('left', 200))).toBeLessThan(200 / s / 50);
    await setChannel(page, 'InputMode', 'pan');
    await frames(page);
    expect(await drag('left', -150)).toBeCloseTo(-150 / s, 0);
    await page.context().close();
  });
});

describe('level of detail', () => {
  it('switches at 0.15 and 0.85, both ways', async () => {
    const page = await openEditor();
    await openEmbInPage(page, smallProgram);
    const lod = () => canvasOf(page).getAttribute('data-lod-level');
    const zoomTo = (s: number) => withController(page, (_, m, a) => m.zoomToPoint({ x: 0, y: 0 }, a, 0), s);
    const steps: [number, string][] = [
      [0.149, 'OVERVIEW'],
      [0.151, 'MEDIUM'],
      [0.849, 'MEDIUM'],
      [0.851, 'DETAIL'],
      [0.5, 'MEDIUM'],
      [0.1, 'OVERVIEW'],
      [2, 'DETAIL'],
    ];
    for (const [s, level] of steps) {
      await zoomTo(s);
      await expect.poll(lod).toBe(level);
    }
    await page.context().close();
  });
});

describe('dark mode', () => {
  it('recolours the background, the area and the program without moving the view', async () => {
    const page = await openEditor();
    await openEmbInPage(page, smallProgram);
    await withController(page, (c) => c.updateScale(false));
    const before = await bounds(page);
    const light = decodePng(await canvasPicture(page));
    const settings = await channel<{ darkModePreference: string }>(page, 'account-settings');
    await setChannel(page, 'account-settings', { ...settings, darkModePreference: 'dark' });
    await expect.poll(() => channel(page, 'dark-mode')).toBe('dark');
    const picture = await canvasPicture(page);
    const dark = decodePng(picture);
    expect(pixelAt(light, 3, 3)).toBe('#d1d5db');
    expect(pixelAt(dark, 3, 3)).toBe('#18181b');
    expect(await bounds(page)).toEqual(before);
    expect(screenshotDifference(picture, 'program-dark')).toBeLessThanOrEqual(TOLERANCE);
    await page.context().close();
  });
});
