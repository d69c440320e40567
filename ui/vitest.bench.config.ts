// The page benchmarks in Debian's Chromium (ui/dist served with the isolation headers); not part of make test.
import { fileURLToPath, URL } from 'node:url';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  resolve: { alias: { '@': fileURLToPath(new URL('./src', import.meta.url)) } },
  test: {
    include: ['bench/**/*.page-bench.ts'],
    globalSetup: ['e2e/browser/setup.ts'],
    testTimeout: 600000,
    hookTimeout: 180000,
    pool: 'forks',
    maxWorkers: 1,
  },
});
