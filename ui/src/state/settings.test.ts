// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { nextTick } from 'vue';
import { resetChannels } from './channel';
import { localStorageKey, closeAllStores } from './stores';
import {
  DEFAULT_SETTINGS,
  defaultSettings,
  mergeWithDefaults,
  resetAccountSettingsState,
  useAccountSettings,
  type AccountSettings,
} from './settings';
import { TOLVANE_THEME } from './canvasThemes';

const KEY = localStorageKey('settings.json', 'account-settings');

function withDefaults(change: (s: AccountSettings) => void): AccountSettings {
  const s = defaultSettings();
  change(s);
  return s;
}

describe('mergeWithDefaults', () => {
  it.each([
    ['nothing stored', undefined, defaultSettings()],
    ['null', null, defaultSettings()],
    ['a text', 'settings', defaultSettings()],
    ['an array', [1, 2], defaultSettings()],
    [
      'one field of a group',
      { gridSettings: { visible: false } },
      withDefaults((s) => (s.gridSettings.visible = false)),
    ],
    [
      'a key the defaults do not know, at top level and in a group',
      { futureFlag: 1, gridSettings: { subdivisions: 4 } },
      withDefaults((s) => {
        Object.assign(s, { futureFlag: 1 });
        Object.assign(s.gridSettings, { subdivisions: 4 });
      }),
    ],
    ['the other canvas theme', { canvasTheme: TOLVANE_THEME }, withDefaults((s) => (s.canvasTheme = TOLVANE_THEME))],
  ])('%s', (_name, stored, expected) => {
    expect(mergeWithDefaults(defaultSettings(), stored)).toEqual(expected);
  });

  it('keeps what is usable of a damaged object and takes the defaults for the rest', () => {
    const stored = {
      localeCode: 'fr',
      gridSettings: null,
      snapSettings: 'on',
      layoutSettings: { navigationPanelWidth: '340px', showPropertyPanel: false },
      errorSettings: { smallPitchThreshold: null, deviatedPitchThreshold: 0.25 },
      darkModePreference: 'sepia',
      editSettings: { defaultOutlineConnection: 'glue', checkInRange: 1 },
      dxfImportSettings: { unit: 3 },
      sewingParameterSettings: [2000],
    };
    const merged = mergeWithDefaults(defaultSettings(), stored);
    expect(merged).toEqual(
      withDefaults((s) => {
        s.localeCode = 'fr';
        s.layoutSettings.showPropertyPanel = false;
        s.errorSettings.deviatedPitchThreshold = 0.25;
      }),
    );
  });

  it('ignores a stored language that the page does not have', () => {
    expect(mergeWithDefaults(defaultSettings(), { localeCode: 'xx' }).localeCode).toBe('en');
    expect(mergeWithDefaults(defaultSettings(), { localeCode: 'pt-BR' }).localeCode).toBe('pt-BR');
  });

  it('never shares objects with the defaults', () => {
    const merged = mergeWithDefaults(defaultSettings(), {});
    merged.gridSettings.visible = false;
    merged.canvasTheme.light.stitchColor = 'red';
    expect(DEFAULT_SETTINGS.gridSettings.visible).toBe(true);
    expect(DEFAULT_SETTINGS.canvasTheme.light.stitchColor).toBe('#000000');
  });
});

describe('useAccountSettings (browser mode, local storage)', () => {
  let systemDark = false;
  const listeners = new Set<(e: { matches: boolean }) => void>();

  beforeEach(() => {
    localStorage.clear();
    resetChannels();
    resetAccountSettingsState();
    systemDark = false;
    listeners.clear();
    vi.stubGlobal('matchMedia', (query: string) => ({
      media: query,
      get matches() {
        return systemDark;
      },
      addEventListener: (_: string, l: (e: { matches: boolean }) => void) => listeners.add(l),
      removeEventListener: (_: string, l: (e: { matches: boolean }) => void) => listeners.delete(l),
    }));
  });

  afterEach(async () => {
    vi.unstubAllGlobals();
    resetAccountSettingsState();
    await closeAllStores();
  });

  const flush = async () => {
    for (let i = 0; i < 5; i++) await nextTick();
  };

  it('loads a partial object, merges it and writes it back complete at once', async () => {
    localStorage.setItem(KEY, JSON.stringify({ gridSettings: { visible: false }, extra: 'kept' }));
    const { accountSettings } = useAccountSettings();
    await flush();
    expect(accountSettings.value.gridSettings).toEqual({ visible: false, marginX: 100, marginY: 100 });
    const written = JSON.parse(localStorage.getItem(KEY)!);
    expect(written).toEqual({ ...withDefaults((s) => (s.gridSettings.visible = false)), extra: 'kept' });
  });

  it('writes every later change, and a second user shares the same state', async () => {
    const first = useAccountSettings();
    await flush();
    const second = useAccountSettings();
    second.updateGridVisibility(false);
    await flush();
    expect(first.accountSettings.value.gridSettings.visible).toBe(false);
    expect(JSON.parse(localStorage.getItem(KEY)!).gridSettings.visible).toBe(false);
  });

  it('starts with the defaults when the stored text is not JSON, and writes nothing until a change', async () => {
    localStorage.setItem(KEY, '{not json');
    const { accountSettings } = useAccountSettings();
    await flush();
    expect(accountSettings.value).toEqual(defaultSettings());
    expect(localStorage.getItem(KEY)).toBe('{not json');
    accountSettings.value.snapSettings.snap = false;
    await flush();
    expect(JSON.parse(localStorage.getItem(KEY)!).snapSettings.snap).toBe(false);
  });

  it('reset keeps the language and restores everything else', async () => {
    localStorage.setItem(
      KEY,
      JSON.stringify({ localeCode: 'ja', gridSettings: { marginX: 40 }, darkModePreference: 'dark' }),
    );
    const { accountSettings, resetAccountSettings, darkMode } = useAccountSettings();
    await flush();
    expect(darkMode.value).toBe('dark');
    resetAccountSettings();
    await flush();
    expect(accountSettings.value).toEqual(withDefaults((s) => (s.localeCode = 'ja')));
    expect(darkMode.value).toBe('light');
  });

  it('follows the system while the preference is "system", and stops when it is not', async () => {
    const { accountSettings, darkMode } = useAccountSettings();
    await flush();
    expect(darkMode.value).toBe('light');
    systemDark = true;
    listeners.forEach((l) => l({ matches: true }));
    expect(darkMode.value).toBe('dark');
    expect(listeners.size).toBe(1);

    accountSettings.value.darkModePreference = 'light';
    await flush();
    expect(darkMode.value).toBe('light');
    expect(listeners.size).toBe(0);
  });
});
