// The page shell in a browser: the engine, the languages, the start-up redirect, the menu pages
// and the Terms of Use guard.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { engine, launchBrowser, openPage, storeKey } from '../support/browser';
import { catalogue, en, text } from '../support/catalogue';

const SETTINGS = storeKey('settings.json', 'account-settings');
const CONSENT = storeKey('tos-consent.json', 'consent');
const ACCEPTED = { [CONSENT]: { latestAgreedVersion: '1.0' } };

let browser: Browser;
const url = inject('pageUrl');

beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

const open = (path: string, stored: Record<string, unknown> = ACCEPTED) => openPage(browser, url, path, stored);
const pathOf = (page: Page) => new URL(page.url()).pathname;

describe('engine', () => {
  it('is loaded once, initialised, and keeps its program across a visit to a menu page', async () => {
    const page = await open('/');
    await expect
      .poll(() => page.getByTestId('editor-page').getAttribute('data-engine-ready'), { timeout: 20000 })
      .toBe('true');
    expect(await page.evaluate(() => crossOriginIsolated)).toBe(true);
    const engineFiles = () =>
      page.evaluate(() =>
        performance
          .getEntriesByType('resource')
          .map((e) => new URL(e.name).pathname)
          .filter((p) => p.startsWith('/engine/'))
          .sort(),
      );
    const loaded = await engineFiles();
    expect(loaded.filter((p) => !p.endsWith('.worker.js'))).toEqual(['/engine/qorlib.mjs', '/engine/qorlib.wasm']);
    expect(await engine.drawLine(page)).toBe(0);
    expect(await engine.outlineCount(page)).toBe(1);

    await page.getByTestId('help-settings').click();
    await page.getByTestId('settings-page').waitFor();
    await page.getByTestId('return-to-app').click();
    await expect
      .poll(() => page.getByTestId('editor-page').getAttribute('data-engine-ready'), { timeout: 20000 })
      .toBe('true');

    expect(await engine.outlineCount(page)).toBe(1);
    expect(await engineFiles()).toEqual(loaded);
    await page.context().close();
  });

  it('runs its worker threads (an asynchronous call resolves)', async () => {
    const page = await open('/');
    const result = await page.evaluate(async () => {
      const hook = window.__velmoraTest!;
      await hook.loadProgrammer();
      return hook.getProgrammer()!.GetOptimizedSewingOrdersAsync(false);
    });
    expect(result).toMatchObject({ distance: [], angle: [], overall: [] });
    await page.context().close();
  });
});

describe('languages', () => {
  it('"/settings" shows the settings in English', async () => {
    const page = await open('/settings');
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe(en('settings.settings'));
    await expect.poll(() => page.getByText(en('settings.grid.grid'), { exact: true }).count()).toBe(1);
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('en');
    await page.context().close();
  });

  it('"/fr/settings" shows the settings in French', async (ctx) => {
    const fr = catalogue('fr');
    const page = await open('/fr/settings');
    await page.getByTestId('settings-page').waitFor();
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('fr');
    const title = text(fr, 'settings.settings');
    if (!title) {
      await page.context().close();
      ctx.skip(true, 'ui/src/locales/fr.json is not there yet: the French texts cannot be checked');
      return;
    }
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe(title);
    await expect.poll(() => page.getByText(text(fr, 'misc.return_to_app')!, { exact: true }).count()).toBe(1);
    await page.context().close();
  });

  it('a stored language redirects the first navigation, replacing the history entry, and only that one', async () => {
    const plain = await open('/settings');
    await plain.getByTestId('settings-page').waitFor();
    const entries = await plain.evaluate(() => history.length);
    await plain.context().close();

    const page = await open('/settings', { ...ACCEPTED, [SETTINGS]: { localeCode: 'ja' } });
    await expect.poll(() => pathOf(page)).toBe('/ja/settings');
    expect(await page.evaluate(() => history.length)).toBe(entries);

    await page.evaluate(() => {
      history.pushState({}, '', '/about');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await page.getByTestId('about-page').waitFor();
    expect(pathOf(page)).toBe('/about');
    await page.context().close();
  });

  it('choosing a language stores it and shows the same page in it', async () => {
    const page = await open('/keyboard-shortcuts');
    await page.getByTestId('keyboard-shortcuts-page').waitFor();
    await page.getByTestId('menu-settings').click();
    await page.getByTestId('locale-select').click();
    await page.getByRole('option', { name: 'Italiano' }).click();
    await expect.poll(() => pathOf(page)).toBe('/it/settings');
    const stored = await page.evaluate((k) => JSON.parse(localStorage.getItem(k)!), SETTINGS);
    expect(stored.localeCode).toBe('it');
    await page.context().close();
  });
});

describe('menu pages', () => {
  const PAGES = [
    ['settings', 'settings-page'],
    ['keyboard-shortcuts', 'keyboard-shortcuts-page'],
    ['tos', 'tos-page'],
    ['open-source-licenses', 'licenses-page'],
    ['about', 'about-page'],
    ['init', 'init-page'],
  ];

  it('each entry opens its page and is marked current; "Return to the App" goes back to the editor', async () => {
    const page = await open('/');
    await page.getByTestId('help-about').click();
    for (const [name, testId] of PAGES) {
      await page.getByTestId(`menu-${name}`).click();
      await page.getByTestId(testId).waitFor();
      expect(pathOf(page)).toBe(`/${name}`);
      const current = await page.locator('[aria-current="page"]').getAttribute('data-testid');
      expect(current).toBe(`menu-${name}`);
    }
    await page.getByTestId('return-to-app').click();
    await page.getByTestId('editor-page').waitFor();
    expect(pathOf(page)).toBe('/');
    await page.context().close();
  });

  it('keep the language: "Return to the App" from /ja/about goes to /ja', async () => {
    const page = await open('/ja/about');
    await page.getByTestId('about-page').waitFor();
    await expect.poll(() => page.getByTestId('version-lib').textContent()).toBe('1.0.0');
    expect(await page.getByTestId('privacy-policy').textContent()).toContain('総合プライバシーポリシー');
    await page.getByTestId('return-to-app').click();
    await page.getByTestId('editor-page').waitFor();
    expect(pathOf(page)).toBe('/ja');
    await page.context().close();
  });

  it('an unknown address shows the 404 page, which leads back to the editor of its language', async () => {
    const page = await open('/de/nowhere');
    await page.getByTestId('error-page').waitFor();
    expect(await page.getByRole('heading', { level: 1 }).textContent()).toBe('404');
    const french = await open('/fr/nowhere');
    await french.getByTestId('back-to-top').click();
    await french.getByTestId('editor-page').waitFor();
    expect(pathOf(french)).toBe('/fr');
    await page.context().close();
    await french.context().close();
  });

  it('the initialise page says that it works only in the desktop', async () => {
    const page = await open('/init');
    await expect
      .poll(() => page.getByTestId('init-browser-notice').textContent())
      .toBe(en('init.browser_not_supported'));
    expect(await page.getByTestId('init-button').count()).toBe(0);
    await page.context().close();
  });
});

describe('Terms of Use', () => {
  it.each([
    ['no consent', {}],
    ['consent to an older version', { [CONSENT]: { latestAgreedVersion: '0.9' } }],
    ['a consent file that is not JSON', { [CONSENT]: '{"latestAgreedVersion":' }],
  ])('with %s the dialog blocks the editor until accepted', async (_name, stored) => {
    const page = await open('/', stored);
    const dialog = page.getByTestId('tos-dialog');
    await dialog.waitFor();
    expect(await dialog.getByText(en('tos.title'), { exact: true }).count()).toBe(1);
    expect(await dialog.getByText(en('tos.version_label').replace('{version}', '1.0'), { exact: true }).count()).toBe(
      1,
    );

    await page.keyboard.press('Escape');
    await page.mouse.click(5, 5);
    expect(await dialog.isVisible()).toBe(true);
    await expect(page.getByTestId('help-settings').click({ timeout: 500 })).rejects.toThrow();

    await page.getByTestId('tos-accept').click();
    await dialog.waitFor({ state: 'detached' });
    expect(await page.evaluate((k) => JSON.parse(localStorage.getItem(k)!), CONSENT)).toEqual({
      latestAgreedVersion: '1.0',
    });
    await page.reload();
    await page.getByTestId('editor-page').waitFor();
    await page.waitForTimeout(300);
    expect(await page.getByTestId('tos-dialog').count()).toBe(0);
    await page.context().close();
  });

  it('switching the language in the dialog shows the editor in that language with the dialog again', async () => {
    const page = await open('/', {});
    await page.getByTestId('tos-dialog').waitFor();
    await page.getByTestId('locale-select').click();
    await page.getByRole('option', { name: '日本語' }).click();
    await expect.poll(() => pathOf(page)).toBe('/ja');
    await page.getByTestId('tos-dialog').waitFor();
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('ja');
    await page.context().close();
  });

  it('declining in a browser leaves the page', async () => {
    const page = await open('/', {});
    await page.getByTestId('tos-decline').click();
    await expect.poll(() => page.url()).toBe('about:blank');
    await page.context().close();
  });
});
