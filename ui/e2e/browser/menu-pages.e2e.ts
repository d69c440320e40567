// The settings page and the licences page in a browser.
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { launchBrowser, openPage, storeKey } from '../support/browser';
import { en } from '../support/catalogue';

const SETTINGS = storeKey('settings.json', 'account-settings');
const ACCEPTED = { [storeKey('tos-consent.json', 'consent')]: { latestAgreedVersion: '1.0' } };

let browser: Browser;
const url = inject('pageUrl');

beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

async function settingsPage(stored: Record<string, unknown> = {}): Promise<Page> {
  const page = await openPage(browser, url, '/settings', { ...ACCEPTED, ...stored });
  await page.getByTestId('settings-page').waitFor();
  return page;
}

const stored = (page: Page) => page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? 'null'), SETTINGS);
const item = (page: Page, title: string) => page.getByTestId('settings-item').filter({ hasText: title });
const field = (page: Page, title: string) => item(page, title).locator('input');
const drifted = (page: Page, title: string) =>
  item(page, title).getByTestId('drift-indicator').getAttribute('data-drifted');

describe('settings page', () => {
  it('a spacing field left empty gets its value back and writes nothing; values stay within 0.5 to 50 mm', async () => {
    const page = await settingsPage();
    const x = field(page, en('settings.grid.grid_margin_x'));
    expect(await x.inputValue()).toBe('5.0 mm');
    await x.fill('');
    await x.blur();
    await expect.poll(() => x.inputValue()).toBe('5.0 mm');
    expect(await stored(page)).toBeNull();

    await x.fill('2.5');
    await x.blur();
    await expect.poll(async () => (await stored(page))?.gridSettings.marginX).toBe(50);
    await x.fill('80');
    await x.blur();
    await expect.poll(() => x.inputValue()).toBe('50.0 mm');
    await expect.poll(async () => (await stored(page))?.gridSettings.marginX).toBe(1000);
    await page.context().close();
  });

  it('a deviated-pitch threshold of 15 % is stored as 0.15 and marks the setting as changed', async () => {
    const page = await settingsPage();
    const title = `${en('error_settings.deviated_pitch_enabled')} - ${en('error_settings.threshold')}`;
    expect(await drifted(page, title)).toBe('false');
    await field(page, title).fill('15');
    await field(page, title).press('Enter');
    await expect.poll(async () => (await stored(page))?.errorSettings.deviatedPitchThreshold).toBe(0.15);
    expect(await drifted(page, title)).toBe('true');
    await page.context().close();
  });

  it('hiding the grid hides its spacing fields; showing it again shows them with their values', async () => {
    const page = await settingsPage({ [SETTINGS]: { gridSettings: { marginX: 40 } } });
    const spacing = () => item(page, en('settings.grid.grid_margin_x')).count();
    expect(await spacing()).toBe(1);
    await page.getByTestId('grid-visible').click();
    await expect.poll(spacing).toBe(0);
    await page.getByTestId('grid-visible').click();
    await expect.poll(spacing).toBe(1);
    expect(await field(page, en('settings.grid.grid_margin_x')).inputValue()).toBe('2.0 mm');
    await page.context().close();
  });

  it('reset to default asks, keeps the language and clears every drift mark', async () => {
    const page = await openPage(browser, url, '/fr/settings', {
      ...ACCEPTED,
      [SETTINGS]: { localeCode: 'fr', gridSettings: { visible: false }, snapSettings: { snap: false } },
    });
    await page.getByTestId('settings-page').waitFor();
    await expect.poll(() => page.locator('[data-drifted="true"]').count()).toBe(2);
    await page.getByTestId('reset-to-default').click();
    await page.locator('.p-confirmdialog-accept-button').click();
    await expect.poll(() => page.locator('[data-drifted="true"]').count()).toBe(0);
    const after = await stored(page);
    expect(after.localeCode).toBe('fr');
    expect(after.gridSettings.visible).toBe(true);
    expect(new URL(page.url()).pathname).toBe('/fr/settings');
    await page.context().close();
  });

  it('settings of the wrong shape start with the defaults for what is unusable and keep the rest', async () => {
    const page = await settingsPage({
      [SETTINGS]: { gridSettings: null, snapSettings: 'yes', layoutSettings: { propertyPanelWidth: 420 } },
    });
    expect(await page.getByTestId('grid-visible').locator('input').isChecked()).toBe(true);
    await expect
      .poll(async () => (await stored(page))?.gridSettings)
      .toEqual({ visible: true, marginX: 100, marginY: 100 });
    const written = await stored(page);
    expect(written.snapSettings.snap).toBe(true);
    expect(written.layoutSettings.propertyPanelWidth).toBe(420);
    await page.context().close();
  });

  it('blocks the page zoom: Ctrl with the wheel or with + and - does nothing here, but does in the editor', async () => {
    const page = await settingsPage();
    const zoomPrevented = () =>
      page.evaluate(() => {
        const wheel = new WheelEvent('wheel', { ctrlKey: true, deltaY: -100, bubbles: true, cancelable: true });
        document.body.dispatchEvent(wheel);
        const key = new KeyboardEvent('keydown', { ctrlKey: true, key: '+', bubbles: true, cancelable: true });
        document.body.dispatchEvent(key);
        return [wheel.defaultPrevented, key.defaultPrevented];
      });
    expect(await zoomPrevented()).toEqual([true, true]);
    await page.getByTestId('return-to-app').click();
    await page.getByTestId('editor-page').waitFor();
    expect(await zoomPrevented()).toEqual([false, false]);
    await page.context().close();
  });
});

describe('licences page', () => {
  it('loads the list only on demand: the npm packages and the C and C++ libraries with their versions', async () => {
    const page = await openPage(browser, url, '/open-source-licenses', ACCEPTED);
    await page.getByTestId('licenses-show-all').waitFor();
    const requested = () =>
      page.evaluate(() => performance.getEntriesByType('resource').some((e) => e.name.endsWith('/licenses.json')));
    expect(await requested()).toBe(false);

    await page.getByTestId('licenses-show-all').click();
    const table = page.getByTestId('licenses-table');
    await table.waitFor();
    expect(await requested()).toBe(true);
    const rows = await table
      .locator('tr')
      .evaluateAll((trs) => trs.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent!.trim())));
    const names = rows.map((r) => r[0]);
    expect(names).toEqual(
      expect.arrayContaining(['@vue/runtime-core', 'vue-router', 'vue-i18n', 'primevue', 'webkit2gtk', 'emscripten']),
    );
    expect(names).not.toContain('vitest');
    expect(rows.every((r) => r[1] !== '')).toBe(true);
    expect(await table.locator('a[href="https://github.com/vuejs/core"]').count()).toBeGreaterThan(0);
    await page.context().close();
  });

  it('a list that cannot be loaded shows the failure text', async () => {
    const context = await browser.newContext({ baseURL: url });
    await context.route('**/licenses.json', (route) => route.fulfill({ status: 500, body: 'no' }));
    await context.addInitScript(() =>
      localStorage.setItem('velmora:tos-consent.json:consent', '{"latestAgreedVersion":"1.0"}'),
    );
    const page = await context.newPage();
    await page.goto('/open-source-licenses');
    await page.getByTestId('licenses-show-all').click();
    await expect
      .poll(() => page.getByText('Failed to load license information. Please reload the page.').count())
      .toBe(1);
    await context.close();
  });
});

describe('machines', () => {
  const CUSTOM = storeKey('custom-machines.json', 'machines');

  it('choosing a built-in machine makes it current', async () => {
    const page = await openPage(browser, url, '/', ACCEPTED);
    await page.getByTestId('open-machine-select').click();
    const dialog = page.getByTestId('machine-select-dialog');
    await dialog.getByRole('tab', { name: en('navbar.sseries') }).click();
    await dialog.getByTestId('machine-QVM150SX').click();
    expect(await dialog.getByTestId('machine-QVM150SX').isDisabled()).toBe(true);
    expect(await dialog.getByTestId('machine-summary').innerText()).toContain('250 x 160 mm');
    await dialog.getByTestId('machine-select').click();
    await expect.poll(() => page.getByTestId('open-machine-select').innerText()).toBe('QVM150SX');
    await page.context().close();
  });

  it('a custom machine is created, checked by the name rule, updated and kept', async () => {
    const page = await openPage(browser, url, '/', ACCEPTED);
    await page.getByTestId('open-machine-select').click();
    await page.getByRole('tab', { name: en('navbar.custom') }).click();
    await page.getByTestId('manage-custom-machines').click();
    const dialog = page.getByTestId('custom-machine-dialog');
    await dialog.getByTestId('custom-machine-new').click();
    const name = dialog.getByTestId('custom-machine-name');
    await expect.poll(() => name.inputValue()).toBe('CUSTOM');

    await name.fill('QVM152R');
    await expect.poll(() => dialog.getByText(en('navbar.duplicate_machine_name')).count()).toBe(1);
    expect(await dialog.getByTestId('custom-machine-update').isDisabled()).toBe(true);
    await name.fill('MY 1');
    await dialog.getByTestId('custom-machine-update').click();
    await expect
      .poll(() => page.getByText(en('toast.custom_machine_updated').replace('{model}', 'MY 1')).count())
      .toBe(1);
    await expect
      .poll(() =>
        page.evaluate(
          (k) => JSON.parse(localStorage.getItem(k) ?? '[]').map((m: { model: string }) => m.model),
          CUSTOM,
        ),
      )
      .toEqual(['MY 1']);
    await page.context().close();
  });

  it('a custom machines file that is not JSON leaves the built-in machines working', async () => {
    const page = await openPage(browser, url, '/', { ...ACCEPTED, [CUSTOM]: '[{"model": "A",' });
    await page.getByTestId('open-machine-select').click();
    await page.getByRole('tab', { name: en('navbar.custom') }).click();
    await expect.poll(() => page.getByText(en('navbar.no_custom_machines')).count()).toBe(1);
    await page.getByRole('tab', { name: en('navbar.rseries') }).click();
    await page.getByTestId('machine-QVM152R').click();
    await page.getByTestId('machine-select').click();
    await expect.poll(() => page.getByTestId('open-machine-select').innerText()).toBe('QVM152R');
    await page.context().close();
  });
});
