// Canvas benchmark: builds the program layers for a synthetic program of 100,000 needle points in
// 1,000 outlines in headless Chromium and reports, as median and 95th percentile:
// - the rebuild of all program layers (what follows each read-back),
// - the page's script time per frame while panning and while zooming across both levels of detail,
//   and the frame interval,
// - one level-of-detail change.
// Run: npm run bench:canvas (builds the benchmark page first).
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { launchBrowser } from '../e2e/support/browser';
import { startPageServer } from '../e2e/support/pageServer';
import { REPO_DIR, UI_DIR } from '../e2e/support/paths';

const OUT = path.join(REPO_DIR, 'build', 'ui-bench');
const RUNS = Number(process.env.BENCH_RUNS ?? 15);

function stats(xs: number[]): string {
  const s = [...xs].sort((a, b) => a - b);
  const q = (p: number) => s[Math.min(s.length - 1, Math.max(0, Math.ceil(p * s.length) - 1))];
  return `median ${q(0.5).toFixed(2)} ms, p95 ${q(0.95).toFixed(2)} ms (n=${s.length})`;
}

type Bench = {
  ready: Promise<void>;
  makeProgram(o: number, p: number): number;
  buildAll(): number;
  frames(): number;
  scale(): number;
  lod(): number;
  zoomTo(s: number): void;
  lodTimes: number[];
};

async function main(): Promise<void> {
  execFileSync('npx', ['vite', 'build', '--config', 'bench/vite.bench.config.ts'], { cwd: UI_DIR, stdio: 'inherit' });
  const server = await startPageServer(OUT);
  const browser = await launchBrowser();
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    page.on('pageerror', (e) => console.error('page error:', e.message));
    await page.goto(server.url + '/index.html' + (process.env.BENCH_QUERY ?? ''));
    console.log(`view: ${process.env.BENCH_QUERY || 'display mode edit-outline'}`);
    await page.evaluate(() => (window as unknown as { __bench: Bench }).__bench.ready);
    const n = await page.evaluate(() => (window as unknown as { __bench: Bench }).__bench.makeProgram(1000, 100));
    console.log(`program: ${n} needle points in 1000 outlines`);

    const builds: number[] = [];
    for (let i = 0; i < RUNS + 2; i++) {
      const ms = await page.evaluate(() => (window as unknown as { __bench: Bench }).__bench.buildAll());
      if (i >= 2) builds.push(ms);
      await page.waitForTimeout(30);
    }
    console.log(`rebuild of all program layers: ${stats(builds)}`);

    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const metric = async (name: string) =>
      ((await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name)?.value ?? 0) * 1000;
    const frames = () => page.evaluate(() => (window as unknown as { __bench: Bench }).__bench.frames());

    async function perFrame(label: string, act: (i: number) => Promise<void>, steps: number): Promise<void> {
      const perStep: number[] = [];
      const intervals: number[] = [];
      for (let i = 0; i < steps; i++) {
        const s0 = await metric('ScriptDuration');
        const f0 = await frames();
        const t0 = Date.now();
        await act(i);
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const f1 = await frames();
        const s1 = await metric('ScriptDuration');
        const dt = Date.now() - t0;
        const df = Math.max(1, f1 - f0);
        perStep.push((s1 - s0) / df);
        intervals.push(dt / df);
      }
      console.log(`${label}: script per frame ${stats(perStep)}; frame interval ${stats(intervals)}`);
    }

    await page.mouse.move(640, 450);
    await perFrame('pan (wheel scroll)', (i) => page.mouse.wheel(i % 20 < 10 ? 40 : -40, 30), 40);
    await page.evaluate(() => (window as unknown as { __bench: Bench }).__bench.zoomTo(0.1));
    await page.keyboard.down('Control');
    await perFrame(
      'zoom (ctrl + wheel) across 0.15 and 0.85',
      (i) => page.mouse.wheel(0, i % 30 < 15 ? -100 : 100),
      60,
    );
    await page.keyboard.up('Control');

    const lod = await page.evaluate(() => (window as unknown as { __bench: Bench }).__bench.lodTimes.slice());
    console.log(`level-of-detail change (redraw): ${stats(lod)}`);
    const scales = [0.1, 0.5, 1.2, 0.5, 0.1, 1.2];
    const jumps: number[] = [];
    for (let i = 0; i < RUNS; i++) {
      for (const s of scales) {
        const before = await page.evaluate(() => (window as unknown as { __bench: Bench }).__bench.lodTimes.length);
        await page.evaluate((sc) => (window as unknown as { __bench: Bench }).__bench.zoomTo(sc), s);
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const after = await page.evaluate(() => (window as unknown as { __bench: Bench }).__bench.lodTimes.slice());
        if (after.length > before) jumps.push(after[after.length - 1]);
      }
    }
    console.log(`level-of-detail change (jump between levels): ${stats(jumps)}`);
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
