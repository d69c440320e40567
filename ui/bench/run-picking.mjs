// Runs the picking benchmark (bench/picking.ts) in Node and in headless Chromium and prints the
// figures against their goals. `npm run bench:picking [-- repetitions]`; VELMORA_BENCH_CHROMIUM=none
// leaves Chromium out.
import { fileURLToPath } from 'node:url';
import { build, createServer } from 'vite';

const root = fileURLToPath(new URL('..', import.meta.url));
const alias = { '@': fileURLToPath(new URL('../src', import.meta.url)) };
const repetitions = Number(process.argv[2] ?? 15);
if (!Number.isInteger(repetitions) || repetitions < 1) {
  console.error(`repetitions must be a whole number of at least 1, not ${process.argv[2]}`);
  process.exit(2);
}

function report(where, result) {
  const rows = [];
  for (const [library, figures] of Object.entries(result.libraries)) {
    for (const f of figures) rows.push({ where, what: `${library}: ${f.name}`, ...f });
  }
  for (const f of result.page) rows.push({ where, what: `page: ${f.name}`, ...f });
  console.log(`\n${where}: ${result.needlePoints} needle points, median (best) of ${repetitions} repetitions`);
  for (const r of rows) {
    const ms = `${r.ms.toFixed(4)} ms (${r.best.toFixed(4)})`;
    const goal = r.goal === undefined ? '' : `  goal ${r.goal} ms: ${r.ms <= r.goal ? 'met' : 'NOT met'}`;
    const found = r.found === undefined ? '' : `  [${r.found} found]`;
    console.log(`  ${r.what.padEnd(78)} ${ms.padStart(26)}${goal}${found}`);
  }
}

const server = await createServer({
  root,
  configFile: false,
  logLevel: 'error',
  resolve: { alias },
  server: { middlewareMode: true, hmr: false, watch: null },
  appType: 'custom',
  optimizeDeps: { noDiscovery: true, include: [] },
});
let launchBrowser;
try {
  const bench = await server.ssrLoadModule('/bench/picking.ts');
  ({ launchBrowser } = await server.ssrLoadModule('/e2e/support/browser.ts'));
  report('Node', bench.runPickingBenchmark({ repetitions }));
} finally {
  await server.close();
}

if (process.env.VELMORA_BENCH_CHROMIUM === 'none') process.exit(0);
const bundle = await build({
  root,
  configFile: false,
  logLevel: 'error',
  resolve: { alias },
  build: {
    write: false,
    minify: false,
    target: 'es2022',
    lib: { entry: 'bench/picking.ts', formats: ['iife'], name: 'VelmoraPickingBench', fileName: 'picking' },
  },
});
const code = (Array.isArray(bundle) ? bundle[0] : bundle).output[0].code;
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.addScriptTag({ content: code });
  const result = await page.evaluate(
    (n) => globalThis.VelmoraPickingBench.runPickingBenchmark({ repetitions: n }),
    repetitions,
  );
  report('Chromium', result);
} finally {
  await browser.close();
}
