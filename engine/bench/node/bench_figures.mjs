// The engine's speed figures where the page meets it, native and WebAssembly side by side in one
// run, each printed as the ratio it is judged by:
//   read-back       the editor's read-back of the 1,000-outline program (about 100,000 needle
//                   points) over the page's own cost of making the same records from flat arrays,
//                   in Node and in Chromium (goal: at most 4)
//   DXF, module     GetDxfLayerInfo on the 10 MB drawing in the module over dxflib reading it
//                   natively (goal: at most 0.25) and over the native build (goal: at most 2.5)
//   DXF, native     the reader over the read-and-scan floor (goal: at most 3), its peak heap over
//                   the file's size (goal: at most 1.3)
//   orders          all three proposals for 5,000 outlines natively (goal: under 200 ms)
//   input           InputData into a program of 10,000 outlines (goal: under 0.1 ms)
// Native figures come from engine_bench (Google Benchmark, JSON), the module's from the built
// WebAssembly module in this process and in headless Chromium. Figures are the fastest and the
// median of the repetitions; ratios are taken of the fastest.
//
// Usage: node engine/bench/node/bench_figures.mjs [repetitions]
//   QOR_WASM_DIR    the module (default build/engine-wasm); QOR_NATIVE_DIR the native build
//                   (default build/engine); QOR_DXF_BENCH_FILE a drawing instead of the generated one;
//   QOR_CHROMIUM    the browser (default chromium on PATH; "none" leaves Chromium out).
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';
import { loadQorLib } from '../../tests/node/load_module.mjs';
import { enterOutline, enterProgram, initFor } from './program.mjs';
import { measureReadBack } from './readback.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const wasmDir = process.env.QOR_WASM_DIR ?? path.join(root, 'build/engine-wasm');
const nativeDir = process.env.QOR_NATIVE_DIR ?? path.join(root, 'build/engine');
const repetitions = Math.max(3, Number(process.argv[2] ?? 5));
const drawing = process.env.QOR_DXF_BENCH_FILE ?? path.join(os.tmpdir(), 'qor_bench_dxf_10mb.dxf');
const TARGET = 'tmp/target.bin';

function stats(ms) {
  const s = [...ms].sort((a, b) => a - b);
  return { fastest: s[0], median: s[Math.floor(s.length / 2)], runs: s.length };
}

function timeRuns(runs, fn) {
  fn();  // warm-up
  const ms = [];
  for (let r = 0; r < runs; ++r) {
    const t = performance.now();
    fn();
    ms.push(performance.now() - t);
  }
  return stats(ms);
}

async function timeRunsAsync(runs, fn) {
  await fn();
  const ms = [];
  for (let r = 0; r < runs; ++r) {
    const t = performance.now();
    await fn();
    ms.push(performance.now() - t);
  }
  return stats(ms);
}

// ---------------------------------------------------------------- native (engine_bench)

const NATIVE = [
  'DxfReadScanFloor', 'DxfRead', 'DxfReadDxflib', 'DxfLayerInfo', 'DxfExtractAsGuide', 'OrderProposals/5000',
  'OrderProposalsEnteredProgram/5000', 'OptimizeByDistance/5000', 'OptimizeByAngle/5000', 'OptimizeOverall/5000',
  'ModuleGetNeedlePoints', 'ModuleGetOutlines', 'ModuleInputDataAt10000Outlines',
];

function runNative() {
  const exe = path.join(nativeDir, 'engine_bench');
  if (!fs.existsSync(exe)) throw new Error(`no ${exe}: build the engine first (make engine)`);
  const filter = `^BM_(${NATIVE.join('|')})(/min_time:[0-9.]+)?$`;
  const env = { ...process.env };
  if (process.env.QOR_DXF_BENCH_FILE) env.QOR_DXF_BENCH_FILE = process.env.QOR_DXF_BENCH_FILE;
  const r = spawnSync(exe, [`--benchmark_filter=${filter}`, '--benchmark_format=json',
    `--benchmark_repetitions=${repetitions}`, '--benchmark_min_time=0.3'], {
    env, encoding: 'utf8', maxBuffer: 64 << 20, stdio: ['ignore', 'pipe', 'inherit'],
  });
  if (r.status !== 0) throw new Error(`engine_bench failed (${r.status})`);
  const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };
  const byName = new Map();
  for (const b of JSON.parse(r.stdout).benchmarks) {
    if (b.run_type !== 'iteration' || b.error_occurred) continue;
    const name = b.run_name.replace(/^BM_/, '').replace(/\/min_time:[0-9.]+$/, '');
    if (!byName.has(name)) byName.set(name, { ms: [], counters: b });
    byName.get(name).ms.push(b.real_time * scale[b.time_unit]);
  }
  const out = {};
  for (const [name, v] of byName) out[name] = { ...stats(v.ms), counters: v.counters };
  return out;
}

// ---------------------------------------------------------------- the module in Node

async function runModule(Q) {
  const out = {};

  enterProgram(Q, 1000);
  const back = measureReadBack(Q, Math.max(10, 3 * repetitions), () => performance.now());
  out.readBack = { engine: stats(back.engine), page: stats(back.page), size: back };

  if (fs.existsSync(drawing)) {
    Q.FS.writeFile(TARGET, fs.readFileSync(drawing));
    let layers = [];
    out.layerInfo = timeRuns(repetitions * 2, () => {
      layers = Q.GetDxfLayerInfo(TARGET);
      if (layers.length === 0) throw new Error('GetDxfLayerInfo read no layers');
    });
    const options = {
      doMoveToCenter: true, scaleFactor: 0.05, selectedLayers: layers.map((l) => ({ name: l.name, asGuide: true })),
    };
    out.extract = await timeRunsAsync(repetitions, async () => {
      const r = await Q.ExtractDxfDataAsync(TARGET, options);
      if (r.error !== 0) throw new Error(`ExtractDxfDataAsync answered ${r.error}`);
    });
    Q.FS.unlink(TARGET);
  }

  enterProgram(Q, 5000);
  out.orders = await timeRunsAsync(repetitions, async () => {
    const r = await Q.GetOptimizedSewingOrdersAsync(true);
    if (r.error !== 0) throw new Error(`GetOptimizedSewingOrdersAsync answered ${r.error}`);
  });

  initFor(Q, 10040);
  for (let i = 0; i < 10000; ++i) enterOutline(Q, i);
  const perCall = [];
  for (let r = 0; r < repetitions; ++r) {
    let total = 0;
    for (let k = 0; k < 100; ++k) {
      const t = performance.now();
      enterOutline(Q, 10000 + (k % 40));
      total += performance.now() - t;
      Q.UndoRedo(true);
    }
    perCall.push(total / 100);
  }
  out.input = stats(perCall);
  Q.Deinit();
  return out;
}

// ---------------------------------------------------------------- the module in Chromium

function chromiumPath() {
  if (process.env.QOR_CHROMIUM) return process.env.QOR_CHROMIUM === 'none' ? null : process.env.QOR_CHROMIUM;
  const found = spawnSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' });
  return found.status === 0 ? found.stdout.trim() : null;
}

const PAGE = (runs) => `<!doctype html><meta charset="utf-8"><title>read-back</title>
<script type="module">
import { enterProgram } from '/bench/program.mjs';
import { measureReadBack } from '/bench/readback.mjs';
async function factory() {
  try {
    const m = await import('/wasm/qorlib.js');
    if (typeof m.default === 'function') return m.default;
  } catch (e) { /* not an ES module: loaded as a script below */ }
  await new Promise((resolve, reject) => {
    const s = document.createElement('script');
    s.src = '/wasm/qorlib.js';
    s.onload = resolve;
    s.onerror = () => reject(new Error('qorlib.js did not load'));
    document.head.appendChild(s);
  });
  return globalThis.QorLib;
}
const send = (r) => fetch('/result', { method: 'POST', body: JSON.stringify(r) });
try {
  const Q = await (await factory())();
  enterProgram(Q, 1000);
  const r = measureReadBack(Q, ${runs}, () => performance.now());
  await send({ ok: true, engine: r.engine, page: r.page, needlePoints: r.needlePoints });
} catch (e) {
  await send({ ok: false, error: String(e && e.stack || e) });
}
</script>`;

const TYPES = { '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };

async function runChromium() {
  const browser = chromiumPath();
  if (!browser) return { skipped: 'no chromium' };
  const runs = Math.max(10, 3 * repetitions);
  let deliver;
  const result = new Promise((resolve) => { deliver = resolve; });
  const server = http.createServer((req, res) => {
    const headers = {
      'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'same-origin', 'Cache-Control': 'no-store',
    };
    const url = new URL(req.url, 'http://localhost');
    if (req.method === 'POST' && url.pathname === '/result') {
      let body = '';
      req.on('data', (c) => { body += c; });
      req.on('end', () => {
        res.writeHead(204, headers).end();
        deliver(JSON.parse(body));
      });
      return;
    }
    let file = null;
    if (url.pathname === '/') {
      res.writeHead(200, { ...headers, 'Content-Type': 'text/html' }).end(PAGE(runs));
      return;
    }
    if (url.pathname.startsWith('/wasm/')) file = path.join(wasmDir, path.basename(url.pathname));
    else if (url.pathname.startsWith('/bench/')) file = path.join(here, path.basename(url.pathname));
    if (!file || !fs.existsSync(file)) {
      res.writeHead(404, headers).end();
      return;
    }
    res.writeHead(200, { ...headers, 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qor-bench-chromium-'));
  const child = spawn(browser, ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run',
    '--no-default-browser-check', '--disable-extensions', `--user-data-dir=${profile}`,
    `http://127.0.0.1:${server.address().port}/`], { detached: true, stdio: 'ignore' });
  let timer;
  const timeout = new Promise((resolve) => {
    timer = setTimeout(() => resolve({ ok: false, error: 'no answer from Chromium within 180 s' }), 180000);
  });
  let gone = false;
  const exited = new Promise((resolve) => child.on('exit', (code) => {
    gone = true;
    resolve({ ok: false, error: `Chromium exited (${code})` });
  }));
  const r = await Promise.race([result, timeout, exited]);
  clearTimeout(timer);
  if (!gone) {
    try { process.kill(-child.pid, 'SIGTERM'); } catch { /* already gone */ }
    await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 5000))]);
  }
  server.close();
  fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  if (!r.ok) return { skipped: r.error };
  return { engine: stats(r.engine), page: stats(r.page), needlePoints: r.needlePoints };
}

// ---------------------------------------------------------------- the report

const f = (x, digits = 2) => (x === undefined || Number.isNaN(x) ? '-' : x.toFixed(digits));
const t = (s, digits = 2) => (s ? `${f(s.fastest, digits)} / ${f(s.median, digits)} ms` : '-');

function line(figure, measured, ratio, goal, met) {
  const verdict = met === undefined ? '' : met ? 'met' : 'NOT MET';
  console.log(`${figure.padEnd(52)} ${measured.padEnd(46)} ${ratio.padEnd(7)} ${goal.padEnd(9)} ${verdict}`);
}

async function main() {
  console.log(`repetitions ${repetitions}; times are fastest / median; ratios of the fastest times (for a time`);
  console.log('goal, the time over the goal)\n');
  const native = runNative();
  const Q = await loadQorLib();
  const mod = await runModule(Q);
  const chrome = await runChromium();
  const N = (name) => native[name];

  console.log(`${'figure'.padEnd(52)} ${'measured'.padEnd(46)} ${'ratio'.padEnd(7)} ${'goal'.padEnd(9)}`);
  const rb = mod.readBack;
  const rbRatio = rb.engine.fastest / rb.page.fastest;
  line(`read-back, Node (${rb.size.needlePoints} + ${rb.size.outlineNeedlePoints} needle points)`,
    `${t(rb.engine)} vs page ${t(rb.page)}`, f(rbRatio), '<= 4', rbRatio <= 4);
  if (chrome.skipped) {
    line('read-back, Chromium', `not measured: ${chrome.skipped}`, '-', '<= 4', undefined);
  } else {
    const r = chrome.engine.fastest / chrome.page.fastest;
    line('read-back, Chromium', `${t(chrome.engine)} vs page ${t(chrome.page)}`, f(r), '<= 4', r <= 4);
  }
  line('  native GetNeedlePoints + GetOutlines', `${t(N('ModuleGetNeedlePoints'))} + ${t(N('ModuleGetOutlines'))}`,
    '', '', undefined);

  const li = mod.layerInfo;
  if (li && N('DxfLayerInfo')) {
    const dxflib = N('DxfReadDxflib');
    if (dxflib) {
      const r = li.fastest / dxflib.fastest;
      line('DXF GetDxfLayerInfo, module / dxflib native', `${t(li, 1)} vs ${t(dxflib, 1)}`, f(r), '<= 0.25', r <= 0.25);
    } else {
      line('DXF GetDxfLayerInfo, module / dxflib native', 'dxflib not built (libdxflib-dev)', '-', '<= 0.25', undefined);
    }
    const r2 = li.fastest / N('DxfLayerInfo').fastest;
    line('DXF GetDxfLayerInfo, module / native', `${t(li, 1)} vs ${t(N('DxfLayerInfo'), 1)}`, f(r2), '<= 2.5', r2 <= 2.5);
    if (mod.extract && N('DxfExtractAsGuide')) {
      line('  ExtractDxfData, module / native', `${t(mod.extract, 1)} vs ${t(N('DxfExtractAsGuide'), 1)}`,
        f(mod.extract.fastest / N('DxfExtractAsGuide').fastest), '', undefined);
    }
  } else {
    line('DXF in the module', `no drawing at ${drawing}`, '-', '', undefined);
  }
  const rd = N('DxfRead');
  const floor = N('DxfReadScanFloor');
  if (rd && floor) {
    const r = rd.fastest / floor.fastest;
    line('DXF reader, native / read-and-scan floor', `${t(rd, 1)} vs ${t(floor, 1)}`, f(r), '<= 3', r <= 3);
    const peak = rd.counters['peak/file'];
    line('DXF reader, native peak heap / file size', `${f(peak, 3)} of ${fs.existsSync(drawing) ?
      (fs.statSync(drawing).size / 1048576).toFixed(1) : '?'} MiB`, f(peak), '<= 1.3', peak <= 1.3);
  }
  const orders = N('OrderProposals/5000');
  if (orders) {
    line('orders, all three, 5,000 outlines, native', t(orders, 1), f(orders.fastest / 200), '< 200 ms',
      orders.fastest < 200);
    line('  distance / angle / overall alone, native', ['OptimizeByDistance/5000', 'OptimizeByAngle/5000',
      'OptimizeOverall/5000'].map((n) => f(N(n)?.fastest, 1)).join(' / ') + ' ms', '', '', undefined);
  }
  const entered = N('OrderProposalsEnteredProgram/5000');
  line('orders, entered program of 5,000: module vs native', `${t(mod.orders, 1)} vs ${t(entered, 1)}`,
    entered ? f(mod.orders.fastest / entered.fastest) : '-', '', undefined);
  const input = N('ModuleInputDataAt10000Outlines');
  if (input) {
    line('InputData into 10,000 outlines, native', t(input, 4), f(input.fastest / 0.1), '< 0.1 ms',
      input.fastest < 0.1);
  }
  line('InputData into 10,000 outlines, module', t(mod.input, 4), f(mod.input.fastest / 0.1), '< 0.1 ms',
    mod.input.fastest < 0.1);
}

main().then(
  () => setImmediate(() => process.exit(0)),
  (e) => {
    console.error(e);
    process.exit(1);
  },
);
