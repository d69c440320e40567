// The editor canvas with a program of 100,000 needle points in 1,000 outlines, in headless
// Chromium: the read-back and rebuild after one edit (with the module's share of the read-back),
// the page's own script time per frame while panning and while zooming across both levels of
// detail with the frame interval, and one change of the level of detail. `npm run bench`.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, inject, it } from 'vitest';
import type { EditorController } from '@/controllers/EditorController';
import { launchBrowser, openPage, storeKey } from '../e2e/support/browser';
import { REPO_DIR } from '../e2e/support/paths';
import { embOf, enterRings, machine, openEmbInPage } from '../e2e/support/programs';

const MODEL = 'QVM185T';
const OUTLINES = 1000;
const POINTS = 100;
const RUNS = Number(process.env.BENCH_RUNS ?? 30);

type Browser = Awaited<ReturnType<typeof launchBrowser>>;
let browser: Browser;
let page: Page;
const perfLines: { label: string; ms: number }[] = [];
const report: Record<string, unknown> = {};

// Installed before the page's scripts: the script time of every animation-frame and timer
// callback, by frame (a timer counts for the frame before it), and the frame times.
function instrumentFrames(): void {
  const w = window as unknown as Record<string, unknown>;
  const frameScript = new Map<number, number>();
  const frameTimes: number[] = [];
  let current = 0;
  const add = (ms: number) => frameScript.set(current, (frameScript.get(current) ?? 0) + ms);
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) =>
    raf((ts) => {
      if (ts !== current) {
        current = ts;
        frameTimes.push(ts);
      }
      const t0 = performance.now();
      try {
        cb(ts);
      } finally {
        add(performance.now() - t0);
      }
    });
  const timeout = window.setTimeout.bind(window);
  window.setTimeout = ((cb: TimerHandler, ms?: number, ...rest: unknown[]) =>
    timeout(
      (...a: unknown[]) => {
        const t0 = performance.now();
        try {
          if (typeof cb === 'function') (cb as (...x: unknown[]) => void)(...a);
        } finally {
          add(performance.now() - t0);
        }
      },
      ms,
      ...rest,
    )) as typeof window.setTimeout;
  w.__bench = { frameScript, frameTimes, reset: () => (frameScript.clear(), (frameTimes.length = 0)) };
}

function stats(values: number[]) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { n: sorted.length, median: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1] };
}

const fmt = (s: { median: number; p95: number }) => `median ${s.median.toFixed(2)} ms, p95 ${s.p95.toFixed(2)} ms`;

beforeAll(async () => {
  const bytes = await embOf(MODEL, (Q) => enterRings(Q, machine(MODEL).sewingArea, OUTLINES, POINTS));
  browser = await launchBrowser();
  page = await openPage(browser, inject('pageUrl'), '/', {
    [storeKey('tos-consent.json', 'consent')]: { latestAgreedVersion: '1.0' },
    [storeKey('settings.json', 'account-settings')]: { developerSettings: { perfLogging: true } },
  });
  page.on('console', (m) => {
    const match = m.text().match(/\[PERF\]\s+([\d.]+)ms \| (\S+)/);
    if (match) perfLines.push({ label: match[2], ms: Number(match[1]) });
  });
  await page.context().addInitScript(instrumentFrames);
  await page.reload();
  await page.waitForSelector('[data-testid="program-canvas"][data-canvas-initialized="true"]', { timeout: 30000 });
  await page.evaluate((m) => window.__velmoraTest!.setChannel('Machine', m), machine(MODEL));
  await page.waitForTimeout(800);
  expect(await openEmbInPage(page, bytes)).toBe(0);
  const counts = await page.evaluate(() => {
    const c = window.__velmoraTest!.object<EditorController>('editorController')!;
    return { outlines: c.getOutlines().length, points: c.getOutlines().reduce((n, o) => n + o.needlePoints.length, 0) };
  });
  expect(counts).toEqual({ outlines: OUTLINES, points: OUTLINES * POINTS });
  // The outline thumbnails of the new program are drawn in the background first.
  await page.waitForFunction(() => window.__velmoraTest!.channel('IsLoadingOutlineThumbnails') === false, null, {
    timeout: 120000,
  });
  report.program = { model: MODEL, ...counts };
}, 120000);

afterAll(async () => {
  const out = path.join(REPO_DIR, 'build', 'bench');
  mkdirSync(out, { recursive: true });
  writeFileSync(path.join(out, 'editor-canvas.json'), JSON.stringify(report, null, 2));
  console.log(`written to ${path.join(out, 'editor-canvas.json')}`);
  await browser?.close();
});

it('read-back and rebuild after one edit (goal under 50 ms)', async () => {
  perfLines.length = 0;
  const runs = await page.evaluate(async (n) => {
    const hook = window.__velmoraTest!;
    const Q = hook.getProgrammer()!;
    const c = hook.object<EditorController>('editorController')!;
    const frame = () => new Promise<number>((r) => requestAnimationFrame(r));
    // What the read-back asks of the module, with nothing built from it: the module's share.
    const moduleReadOut = () => {
      let sum = 0;
      const touch = (points: ReturnType<typeof Q.GetNeedlePoints>) => {
        for (const p of points) {
          sum += p.x + p.y + p.GetAttr() + p.GetNeedlePointIndex() + p.GetOutlineIndex();
          for (const code of p.GetCodes()) {
            sum += code.id + code.data + code.subData;
            code.delete();
          }
          p.delete();
        }
      };
      touch(Q.GetNeedlePoints());
      for (const o of Q.GetOutlines()) {
        sum += o.GetNumStitch();
        for (const p of o.GetPunchPoints()) {
          sum += p.x + p.y + p.GetAttr() + p.tangentX + p.tangentY;
          p.delete();
        }
        const points = o.GetNeedlePoints();
        const mask = Q.GetRectFromPointer(points.length > 0 ? o.GetNeedlePointMask() : o.GetOutlineMask());
        sum += mask.left;
        touch(points);
        o.delete();
      }
      sum += Q.GetEndCode() + Q.GetStartPoint().x + Number(Q.IsDirty());
      return sum;
    };
    const out: { edit: number; total: number; module: number; firstFrame: number }[] = [];
    for (let i = 0; i < n; i++) {
      const t0 = performance.now();
      Q.MoveOutlines([(i * 37) % 1000], { x: i % 2 ? 1 : -1, y: 0 });
      const t1 = performance.now();
      c.readQorFile();
      const t2 = performance.now();
      // The first frame after the rebuild draws the new layers.
      await frame();
      const t3 = performance.now();
      moduleReadOut();
      const t4 = performance.now();
      await frame();
      out.push({ edit: t1 - t0, total: t2 - t1, module: t4 - t3, firstFrame: t3 - t2 });
    }
    return out;
  }, RUNS);
  const byLabel = (label: string) => perfLines.filter((l) => l.label === label).map((l) => l.ms);
  const readQorFile = stats(byLabel('readQorFile'));
  const buildGraphics = stats(byLabel('buildGraphics'));
  const module = stats(runs.map((r) => r.module));
  const total = stats(runs.map((r) => r.total));
  const recordsAndPublish = stats(
    byLabel('readQorFile').map((ms, i) => ms - byLabel('buildGraphics')[i] - runs[i].module),
  );
  report.readBack = {
    readQorFile,
    buildGraphics,
    moduleReadOut: module,
    pageRecordsAndPublish: recordsAndPublish,
    measuredAround: total,
    firstFrame: stats(runs.map((r) => r.firstFrame)),
    edit: stats(runs.map((r) => r.edit)),
  };
  console.log(
    [
      `read-back + rebuild ("readQorFile"): ${fmt(readQorFile)}  (goal < 50 ms)`,
      `  of it "buildGraphics": ${fmt(buildGraphics)}`,
      `  the module's read-outs alone: ${fmt(module)}`,
      `  the page's records and publishing (the rest): ${fmt(recordsAndPublish)}`,
      `  first frame after: ${fmt(stats(runs.map((r) => r.firstFrame)))}`,
    ].join('\n'),
  );
  expect(readQorFile.n).toBe(RUNS);
}, 600000);

/** Drives one wheel event per frame over the canvas and collects the frames' script time. */
async function wheelFrames(p: Page, events: { deltaX: number; deltaY: number; ctrlKey: boolean }[]) {
  return p.evaluate(async (list) => {
    const b = (
      window as unknown as { __bench: { frameScript: Map<number, number>; frameTimes: number[]; reset(): void } }
    ).__bench;
    const el = document.querySelector('[data-testid="program-canvas"] canvas')!;
    const rect = el.getBoundingClientRect();
    const clientX = rect.left + rect.width / 2;
    const clientY = rect.top + rect.height / 2;
    const frame = () => new Promise<number>((r) => requestAnimationFrame(r));
    await frame();
    await frame();
    b.reset();
    for (const e of list) {
      await frame();
      el.dispatchEvent(new WheelEvent('wheel', { ...e, clientX, clientY, bubbles: true, cancelable: true }));
    }
    await frame();
    await frame();
    const times = [...b.frameTimes];
    const script = times.map((t) => b.frameScript.get(t) ?? 0);
    return { script, intervals: times.slice(1).map((t, i) => t - times[i]) };
  }, events);
}

async function scaleTo(p: Page, scale: number) {
  await p.evaluate((s) => {
    const c = window.__velmoraTest!.object<EditorController>('editorController')!;
    c.canvas.zoomToPoint({ x: 0, y: 0 }, s, 0);
  }, scale);
  await p.waitForTimeout(300);
}

it('script time per frame while panning (goal under 4 ms) and the frame interval', async () => {
  const results: Record<string, unknown> = {};
  for (const [name, s] of [
    ['overview (whole program in view)', 0.05],
    ['detail (scale 1)', 1],
  ] as const) {
    await scaleTo(page, s);
    const events = Array.from({ length: 120 }, (_, i) => ({ deltaX: 0, deltaY: i < 60 ? 40 : -40, ctrlKey: false }));
    const { script, intervals } = await wheelFrames(page, events);
    results[name] = { script: stats(script), interval: stats(intervals) };
    console.log(`pan, ${name}: script ${fmt(stats(script))}; frame interval ${fmt(stats(intervals))}`);
  }
  report.pan = results;
}, 300000);

it('script time per frame while zooming across both thresholds, and one level change (goal under 50 ms)', async () => {
  await scaleTo(page, 0.1);
  // A pinch step of 1.01^4.5 per frame: 0.1 to 1.2 and back, crossing 0.15 and 0.85 both ways.
  const steps = Math.ceil(Math.log(12) / Math.log(1.01 ** 4.5));
  const events = [
    ...Array.from({ length: steps }, () => ({ deltaX: 0, deltaY: -4.5, ctrlKey: true })),
    ...Array.from({ length: steps }, () => ({ deltaX: 0, deltaY: 4.5, ctrlKey: true })),
  ];
  const { script, intervals } = await wheelFrames(page, events);
  const slowest = [...script].sort((a, b) => b - a).slice(0, 8);
  report.zoom = { frames: events.length, script: stats(script), interval: stats(intervals), slowest };
  console.log(
    `zoom across 0.15 and 0.85: script ${fmt(stats(script))}; frame interval ${fmt(stats(intervals))}; ` +
      `slowest frames ${slowest.map((ms) => ms.toFixed(1)).join(', ')} ms`,
  );

  // One level change at a time: the redraw it causes, and the whole frame it runs in.
  const changes = await page.evaluate(async (n) => {
    const c = window.__velmoraTest!.object<EditorController>('editorController')!;
    const m = c.canvas as unknown as {
      onLodChange(level: number): void;
      zoomToPoint(p: { x: number; y: number }, s: number, t: number): void;
    };
    const b = (
      window as unknown as { __bench: { frameScript: Map<number, number>; frameTimes: number[]; reset(): void } }
    ).__bench;
    const original = m.onLodChange.bind(m);
    const redraws: number[] = [];
    m.onLodChange = (level) => {
      const t0 = performance.now();
      original(level);
      redraws.push(performance.now() - t0);
    };
    const frame = () => new Promise<number>((r) => requestAnimationFrame(r));
    const out: { redraw: number; frame: number; zoom: number }[] = [];
    const scales = [0.8, 0.9, 0.14, 0.16];
    for (let i = 0; i < n; i++) {
      const [from, to] = i % 2 ? [scales[2], scales[3]] : [scales[0], scales[1]];
      const [a, z] = i % 4 < 2 ? [from, to] : [to, from];
      m.zoomToPoint({ x: 0, y: 0 }, a, 0);
      await frame();
      await frame();
      b.reset();
      redraws.length = 0;
      const t0 = performance.now();
      m.zoomToPoint({ x: 0, y: 0 }, z, 0);
      const zoom = performance.now() - t0;
      const t = await frame();
      await frame();
      out.push({ redraw: redraws.reduce((x, y) => x + y, 0), frame: b.frameScript.get(t) ?? 0, zoom });
    }
    m.onLodChange = original;
    return out;
  }, RUNS);
  const redraw = stats(changes.map((c) => c.redraw));
  const frameScript = stats(changes.map((c) => c.frame));
  const zoomCall = stats(changes.map((c) => c.zoom));
  report.lodChange = { redraw, frameScript, zoomCall };
  console.log(
    `one level change: redraw ${fmt(redraw)}; its frame's script ${fmt(frameScript)}; ` +
      `the zoom call before it ${fmt(zoomCall)}  (goal < 50 ms)`,
  );
  expect(changes.every((c) => c.redraw > 0)).toBe(true);
}, 300000);
