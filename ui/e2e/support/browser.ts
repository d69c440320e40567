// Debian's Chromium, driven by playwright-core (no browser of its own is ever downloaded).
import { execFileSync } from 'node:child_process';
import { chromium, type Browser, type Page } from 'playwright-core';

export function chromiumPath(): string {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export function launchBrowser(): Promise<Browser> {
  const args = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath: chromiumPath(), args, headless: true });
}

/** Browser-mode stores live in local storage under velmora:<file>:<key>. */
export function storeKey(file: string, key: string): string {
  return `velmora:${file}:${key}`;
}

/** A new page whose local storage holds these store values (raw text for bad files) before any script runs. */
export async function openPage(
  browser: Browser,
  baseUrl: string,
  path: string,
  stored: Record<string, unknown> = {},
): Promise<Page> {
  const context = await browser.newContext({ baseURL: baseUrl, viewport: { width: 1280, height: 900 } });
  const entries = Object.entries(stored).map(([k, v]) => [k, typeof v === 'string' ? v : JSON.stringify(v)]);
  if (entries.length) {
    await context.addInitScript((items: string[][]) => {
      if (sessionStorage.getItem('velmora-e2e-seeded')) return;
      sessionStorage.setItem('velmora-e2e-seeded', '1');
      for (const [k, v] of items) localStorage.setItem(k, v);
    }, entries);
  }
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error(`page error on ${path}:`, e.message));
  await page.goto(path);
  return page;
}

/** The engine through the page's test door (present only under automation). */
export const engine = {
  outlineCount: (page: Page) =>
    page.evaluate(async () => {
      const hook = window.__velmoraTest!;
      await hook.loadProgrammer();
      const outlines = hook.getProgrammer()!.GetOutlines();
      const n = outlines.length;
      outlines.forEach((o) => o.delete());
      return n;
    }),
  drawLine: (page: Page) =>
    page.evaluate(async () => {
      const hook = window.__velmoraTest!;
      await hook.loadProgrammer();
      return hook.getProgrammer()!.InputData('line', [
        { x: 0, y: 0 },
        { x: 200, y: 100 },
      ]);
    }),
};
