// The real host under Xvfb, driven through WebKitGTK's WebDriver: stores on disk, the Terms of
// Use, the exit guard and the initialise page.
import { isDeepStrictEqual } from 'node:util';
import { afterEach, describe, expect, inject, it } from 'vitest';
import { AppFolders, channelValue, launchDesktop, ORIGIN, type DesktopApp } from '../support/desktop';
import { commandLine, waitFor } from '../support/processes';
import { defaultSettings } from '@/state/settings';

const display = inject('display');
const CONSENT = JSON.stringify({ consent: { latestAgreedVersion: '1.0' } }, null, 2);

let apps: DesktopApp[] = [];
let folders: AppFolders[] = [];

function newFolders(): AppFolders {
  const f = new AppFolders();
  folders.push(f);
  return f;
}

async function launch(f: AppFolders): Promise<DesktopApp> {
  const app = await launchDesktop(display, f);
  apps.push(app);
  return app;
}

afterEach(async () => {
  await Promise.all(apps.map((a) => a.close()));
  folders.forEach((f) => f.remove());
  apps = [];
  folders = [];
});

const visible = (app: DesktopApp, testId: string) =>
  app.session.execute<boolean>(
    'const e = document.querySelector(`[data-testid="${arguments[0]}"]`); return !!e && e.getClientRects().length > 0',
    testId,
  );

describe('stores', () => {
  it('a changed setting lands in settings.json within the facility delay and is there after a restart', async () => {
    const f = newFolders();
    f.write('tos-consent.json', CONSENT);
    const first = await launch(f);
    await first.session.navigate(`${ORIGIN}/settings`);
    await waitFor(() => visible(first, 'grid-visible'), 'the settings page');
    await first.session.clickCss('[data-testid="grid-visible"]');

    const saved = await waitFor(() => f.read('settings.json'), 'settings.json', 2000, 25);
    const written = JSON.parse(saved) as { 'account-settings': ReturnType<typeof defaultSettings> };
    expect(written['account-settings'].gridSettings.visible).toBe(false);
    expect(written['account-settings'].snapSettings).toEqual(defaultSettings().snapSettings);
    expect(saved).toBe(JSON.stringify(written, null, 2));
    await first.close();

    const second = await launch(f);
    await second.session.navigate(`${ORIGIN}/settings`);
    await waitFor(() => visible(second, 'grid-visible'), 'the settings page');
    await waitFor(
      async () =>
        (await channelValue<{ gridSettings: { visible: boolean } }>(second, 'account-settings')).gridSettings
          .visible === false,
      'the stored settings',
    );
    expect(
      await second.session.execute('return document.querySelector(\'[data-testid="grid-visible"] input\').checked'),
    ).toBe(false);
  });

  it.each([
    ['not JSON', '{"account-settings": {"localeCode": "ja",', false],
    ['of the wrong shape', JSON.stringify({ 'account-settings': { gridSettings: 'off', localeCode: 42 } }), true],
  ])('a settings file that is %s starts the page with the defaults', async (name, content, rewritten) => {
    const f = newFolders();
    f.write('tos-consent.json', CONSENT);
    f.write('settings.json', content);
    f.write('custom-machines.json', '[{"model": broken');
    const app = await launch(f);
    await waitFor(() => visible(app, 'editor-page'), 'the editor');
    // Nothing is stored yet, so the settings stay as they start.
    await new Promise((r) => setTimeout(r, 500));
    expect(await channelValue(app, 'account-settings')).toEqual(defaultSettings());
    if (rewritten) {
      // A readable object is merged and written back complete at once.
      await waitFor(
        () =>
          isDeepStrictEqual(
            (f.json('settings.json') as Record<string, unknown>)['account-settings'],
            defaultSettings(),
          ),
        'the complete settings in settings.json',
      );
    }
    if (name === 'not JSON') {
      // The host keeps the file it cannot read beside, with its bytes.
      expect(f.read('settings.json.corrupt')).toBe(content);
    }
    expect(await app.session.execute('return location.pathname')).toBe('/');
    // The built-in machines still work.
    await app.session.clickCss('[data-testid="open-machine-select"]');
    await waitFor(() => visible(app, 'machine-select-dialog'), 'the machine dialog');
    await app.session.clickCss('[data-testid="machine-QVM180R"]');
    await app.session.clickCss('[data-testid="machine-select"]');
    await waitFor(
      async () => (await channelValue<{ model: string }>(app, 'Machine')).model === 'QVM180R',
      'the machine',
    );
  });
});

describe('Terms of Use', () => {
  it('accepting writes tos-consent.json; the next start shows no dialog', async () => {
    const f = newFolders();
    f.write('tos-consent.json', JSON.stringify({ consent: { latestAgreedVersion: '0.9' } }));
    const app = await launch(f);
    await waitFor(() => visible(app, 'tos-dialog'), 'the Terms of Use dialog');
    await app.session.clickCss('[data-testid="tos-accept"]');
    const saved = await waitFor(
      () => (f.read('tos-consent.json')?.includes('"1.0"') ? f.read('tos-consent.json') : null),
      'the consent',
      2000,
      25,
    );
    expect(JSON.parse(saved)).toEqual({ consent: { latestAgreedVersion: '1.0' } });
    await app.close();

    const again = await launch(f);
    await waitFor(() => visible(again, 'editor-page'), 'the editor');
    await new Promise((r) => setTimeout(r, 500));
    expect(await visible(again, 'tos-dialog')).toBe(false);
  });

  it('declining ends the program with exit code 0', async () => {
    const f = newFolders();
    const app = await launch(f);
    await waitFor(() => visible(app, 'tos-dialog'), 'the Terms of Use dialog');
    await app.session.clickCssDetached('[data-testid="tos-decline"]');
    expect(await app.waitForExit()).toBe(0);
    expect(f.read('tos-consent.json')).toBeNull();
  });
});

describe('exit guard', () => {
  it('keeps a program with unsaved changes open on a close request, and closes it when the changes are discarded', async () => {
    const f = newFolders();
    f.write('tos-consent.json', CONSENT);
    const app = await launch(f);
    await waitFor(() => visible(app, 'editor-page'), 'the editor');
    await app.session.execute('window.__velmoraTest.setChannel("is-dirty", true)');
    // The window's close operation: the same close request as the caption's close button.
    await app.session.execute('window.__VELMORA_INTERNALS__.invoke("plugin:window|close", { label: "main" })');
    await waitFor(() => visible(app, 'exit-guard-dialog'), 'the exit guard dialog');
    await new Promise((r) => setTimeout(r, 300));
    expect(app.exitCode()).toBeNull();

    await app.session.clickCssDetached('[data-testid="exit-guard-discard"]');
    expect(await app.waitForExit()).toBe(0);
  });

  it('a program without unsaved changes closes at once', async () => {
    const f = newFolders();
    f.write('tos-consent.json', CONSENT);
    const app = await launch(f);
    await waitFor(() => visible(app, 'editor-page'), 'the editor');
    await app.session.execute(
      'setTimeout(() => window.__VELMORA_INTERNALS__.invoke("plugin:window|close", { label: "main" }), 50)',
    );
    expect(await app.waitForExit()).toBe(0);
  });
});

describe('initialise page', () => {
  it('deletes the application data and restarts the program', async () => {
    const f = newFolders();
    f.write('tos-consent.json', CONSENT);
    f.write('settings.json', JSON.stringify({ 'account-settings': { localeCode: 'en' } }));
    f.write('custom-machines.json', JSON.stringify({ machines: [] }));
    f.write('images/a.png', 'png');
    const app = await launch(f);
    await app.session.navigate(`${ORIGIN}/init`);
    await waitFor(() => visible(app, 'init-button'), 'the initialise page');
    await app.session.clickCss('[data-testid="init-button"]');
    await waitFor(async () => (await app.session.findAll('.p-confirmdialog-accept-button')).length > 0, 'the question');
    const before = app.processes();
    await app.session.clickCssDetached('.p-confirmdialog-accept-button');

    expect(await app.waitForExit(15000)).toBe(0);
    for (const name of ['settings.json', 'custom-machines.json', 'tos-consent.json', 'images/a.png']) {
      expect(f.read(name), name).toBeNull();
    }
    const restarted = await waitFor(() => {
      const pids = app
        .processes()
        .filter((p) => !before.includes(p) && commandLine(p).includes('velmora --automation'));
      return pids.length ? pids : null;
    }, 'the restarted program');
    expect(restarted.length).toBeGreaterThan(0);
  });
});
