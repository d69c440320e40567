// Needle points and punch points edited in the browser as a user does it: the display mode chosen
// by its text, points clicked, Ctrl-clicked and caught in a dragged rectangle, dragged (snapping
// to the grid and to points, with the indicator shown), moved and stepped through with the keys,
// deleted and divided; each step checked on what the engine then holds.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import type { Point, QorLibModule } from '@/engine';
import type { EditorController } from '@/controllers/EditorController';
import type { EditorCanvasManager } from '@/controllers/EditorCanvasManager';
import { launchBrowser, openPage, storeKey } from '../support/browser';
import { embOf, openEmbInPage } from '../support/programs';

const ACCEPTED = { [storeKey('tos-consent.json', 'consent')]: { latestAgreedVersion: '1.0' } };

let browser: Browser;
let page: Page;
let program: number[];
const url = inject('pageUrl');

/**
 * Outline 0: a polyline (0, 0), (400, 0), (400, 400) stitched every 40 units; outline 1: four
 * stitches from (1000, 0) to (1120, 0), without punch points.
 */
function enterProgram(Q: QorLibModule): void {
  const rc = [
    Q.InputData('line', [
      { x: 0, y: 0 },
      { x: 400, y: 0 },
      { x: 400, y: 400 },
    ]),
    Q.InputData(
      'stitch',
      [0, 40, 80, 120].map((dx) => ({ x: 1000 + dx, y: 0 })),
    ),
  ];
  if (rc.some((c) => c !== 0)) throw new Error(`input answered ${rc}`);
}

beforeAll(async () => {
  browser = await launchBrowser();
  program = await embOf('QVM152SX', enterProgram);
  page = await openPage(browser, url, '/', ACCEPTED);
  await page.waitForSelector('[data-testid="program-canvas"][data-canvas-initialized="true"]', { timeout: 20000 });
  await page.waitForSelector('[data-testid="editor-page"][data-engine-ready="true"]');
});
afterAll(() => browser?.close());

/** Opens the fixture afresh at scale 1 (a unit is a pixel), centred on it, in the display mode named by its text. */
async function openProgram(modeLabel: string): Promise<void> {
  expect(await openEmbInPage(page, program)).toBe(0);
  await page.evaluate(() => {
    const c = window.__velmoraTest!.object<EditorController>('editorController')!;
    (c.canvas as EditorCanvasManager).zoomToPoint({ x: 560, y: 200 }, 1, 0);
  });
  await page.getByText(modeLabel, { exact: true }).click();
  await frames();
}

const frames = () =>
  page.evaluate(() => new Promise<void>((r) => requestAnimationFrame(() => requestAnimationFrame(() => r()))));

/** A point in units as a position on the page. */
async function screen(p: Point): Promise<Point> {
  const box = (await page.getByTestId('program-canvas').boundingBox())!;
  const s = await page.evaluate((q) => {
    const c = window.__velmoraTest!.object<EditorController>('editorController')!;
    return (c.canvas as EditorCanvasManager).toScreen(q);
  }, p);
  return { x: box.x + s.x, y: box.y + s.y };
}

async function click(p: Point, modifiers: 'Control'[] = []): Promise<void> {
  const s = await screen(p);
  for (const key of modifiers) await page.keyboard.down(key);
  await page.mouse.click(s.x, s.y);
  for (const key of modifiers) await page.keyboard.up(key);
}

/** Presses at `from`, moves to `to` in steps and, before releasing, answers what `during` finds. */
async function drag<T>(from: Point, to: Point, during?: () => Promise<T>): Promise<T | undefined> {
  const a = await screen(from);
  const b = await screen(to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await frames();
  const found = await during?.();
  await page.mouse.up();
  await frames();
  return found;
}

/** The keys of the selection in a channel ("outline-point"). */
async function selected(kind: 'needle' | 'punch'): Promise<string[]> {
  return page.evaluate((k) => {
    const hook = window.__velmoraTest!;
    if (k === 'needle') {
      const v = hook.channel('TargetNeedlePoints') as {
        needlePoints: { outlineIndex: number; needlePointIndex: number }[];
      };
      return v.needlePoints.map((p) => `${p.outlineIndex}-${p.needlePointIndex}`);
    }
    const v = hook.channel('TargetPunchPoints') as { punchPoints: { outlineIndex: number; punchPointIndex: number }[] };
    return v.punchPoints.map((p) => `${p.outlineIndex}-${p.punchPointIndex}`);
  }, kind);
}

/** The needle points or punch points of every outline in the engine. */
function enginePoints(kind: 'needle' | 'punch'): Promise<[number, number][][]> {
  return page.evaluate((k) => {
    const Q = window.__velmoraTest!.getProgrammer()!;
    const outlines = Q.GetOutlines();
    const out = outlines.map((o) =>
      (k === 'needle' ? o.GetNeedlePoints() : o.GetPunchPoints()).map((p): [number, number] => [p.x, p.y]),
    );
    outlines.forEach((o) => o.delete());
    return out;
  }, kind);
}

/** What the snap indicator draws now. */
const indicator = () =>
  page.evaluate(() => {
    const c = window.__velmoraTest!.object<EditorController>('editorController')!;
    return (c.canvas as EditorCanvasManager).snapIndicatorGraphics.shape;
  });

describe('needle points', () => {
  it('are selected by click, Ctrl-click and rectangle, dragged onto the grid, keyed, deleted and divided', async () => {
    await openProgram('Needle Point');
    await click({ x: 40, y: 0 });
    expect(await selected('needle')).toEqual(['0-1']);
    await click({ x: 80, y: 0 }, ['Control']);
    expect(await selected('needle')).toEqual(['0-1', '0-2']);
    // From empty canvas round the corner of the polyline.
    await drag({ x: 380, y: -50 }, { x: 440, y: 80 });
    expect(await selected('needle')).toEqual(['0-10', '0-11', '0-12']);

    // The point at (120, 0) dragged near the grid corner (200, 100) snaps to it.
    const shown = await drag({ x: 120, y: 0 }, { x: 196, y: 104 }, indicator);
    expect(shown).toMatchObject({ kind: 'circle', center: { x: 200, y: 100 } });
    expect((await enginePoints('needle'))[0][3]).toEqual([200, 100]);
    expect(await selected('needle')).toEqual(['0-3']);
    // Outside a drag nothing snaps.
    const rest = await screen({ x: 197, y: 103 });
    await page.mouse.move(rest.x, rest.y);
    await frames();
    expect(await indicator()).toEqual({ kind: 'none' });

    // The arrow selects the next point; D moves it by 10 units.
    await page.keyboard.press('ArrowRight');
    await expect.poll(() => selected('needle')).toEqual(['0-4']);
    await page.keyboard.press('d');
    await expect.poll(async () => (await enginePoints('needle'))[0][4]).toEqual([170, 0]);

    await page.keyboard.press('Delete');
    await expect.poll(async () => (await enginePoints('needle'))[0]).toHaveLength(20);
    expect(await selected('needle')).toEqual([]);

    // The header's Undo brings the point back, Redo deletes it again.
    await page.getByRole('button', { name: 'Undo', exact: true }).click();
    await expect.poll(async () => (await enginePoints('needle'))[0][4]).toEqual([170, 0]);
    await page.getByRole('button', { name: 'Redo', exact: true }).click();
    await expect.poll(async () => (await enginePoints('needle'))[0]).toHaveLength(20);

    // Dividing (the context menu's command) asks first, since the outline has punch points.
    await click({ x: 400, y: 200 });
    expect(await selected('needle')).toEqual(['0-14']);
    await page.evaluate(() => window.__velmoraTest!.object<EditorController>('editorController')!.divideNeedlePoints());
    await page.getByText('If you divide the outline at this sewing point').waitFor();
    await page.getByRole('button', { name: 'Divide', exact: true }).click();
    await expect.poll(async () => (await enginePoints('needle')).length).toBe(3);
    const outlines = await enginePoints('needle');
    expect([outlines[0].at(-1), outlines[1][0]]).toEqual([
      [400, 200],
      [400, 200],
    ]);
  });
});

describe('punch points', () => {
  it('are selected by click, Ctrl-click and rectangle, dragged onto a needle point, keyed, deleted and divided', async () => {
    await openProgram('Punch Point');
    await click({ x: 400, y: 0 });
    expect(await selected('punch')).toEqual(['0-1']);
    await click({ x: 400, y: 400 }, ['Control']);
    expect(await selected('punch')).toEqual(['0-1', '0-2']);
    await click({ x: 400, y: 400 }, ['Control']);
    expect(await selected('punch')).toEqual(['0-1']);
    await drag({ x: -50, y: -50 }, { x: 450, y: 50 });
    expect(await selected('punch')).toEqual(['0-0', '0-1']);

    // The last punch point dragged near the needle point (1040, 0) snaps to it.
    const shown = await drag({ x: 400, y: 400 }, { x: 1043, y: 4 }, indicator);
    expect(shown).toMatchObject({ kind: 'circle', center: { x: 1040, y: 0 } });
    expect((await enginePoints('punch'))[0]).toEqual([
      [0, 0],
      [400, 0],
      [1040, 0],
    ]);
    expect(await selected('punch')).toEqual(['0-2']);

    // Shift with the left arrow takes in the point before; W moves both up by 10 units.
    await page.keyboard.press('Shift+ArrowLeft');
    await expect.poll(() => selected('punch')).toEqual(['0-1', '0-2']);
    await page.keyboard.press('w');
    await expect
      .poll(async () => (await enginePoints('punch'))[0])
      .toEqual([
        [0, 0],
        [400, 10],
        [1040, 10],
      ]);

    // Adding (the context menu's command) puts a point halfway along the next segment.
    await click({ x: 400, y: 10 });
    await page.evaluate(() => window.__velmoraTest!.object<EditorController>('editorController')!.addPunchPoint());
    expect((await enginePoints('punch'))[0]).toEqual([
      [0, 0],
      [400, 10],
      [720, 10],
      [1040, 10],
    ]);

    await click({ x: 0, y: 0 });
    await page.keyboard.press('Delete');
    await expect
      .poll(async () => (await enginePoints('punch'))[0])
      .toEqual([
        [400, 10],
        [720, 10],
        [1040, 10],
      ]);
    expect(await selected('punch')).toEqual([]);

    // Dividing at a middle point (the context menu's command) makes two outlines.
    await click({ x: 720, y: 10 });
    expect(await selected('punch')).toEqual(['0-1']);
    await page.evaluate(() => window.__velmoraTest!.object<EditorController>('editorController')!.dividePunchPoint());
    expect((await enginePoints('punch')).slice(0, 2)).toEqual([
      [
        [400, 10],
        [720, 10],
      ],
      [
        [720, 10],
        [1040, 10],
      ],
    ]);
    expect(await selected('punch')).toEqual([]);
  });
});
