// The settings object (`account-settings` in settings.json): defaults, the merge of a stored
// object over them, the write-back of every change, and dark mode.
import { effectScope, watch, type Ref } from 'vue';
import { LOCALE_CODES, type LocaleCode } from '@/i18n/languages';
import { useChannel } from './channel';
import { plainCopy } from './plain';
import { SETTINGS_FILE, usePersistentStore } from './stores';
import { VELMORA_THEME, type CanvasTheme } from './canvasThemes';

export type DarkModePreference = 'system' | 'light' | 'dark';
export type DarkMode = 'light' | 'dark';
export type OutlineConnectionName = 'feed' | 'stitch' | 'running' | 'baste';

export interface AccountSettings {
  version: string;
  localeCode: LocaleCode;
  darkModePreference: DarkModePreference;
  canvasTheme: CanvasTheme;
  editSettings: {
    checkInRange: boolean;
    autoFeedInsertToStart: boolean;
    sequenceVisibleInOutlineMode: boolean;
    defaultOutlineConnection: OutlineConnectionName;
  };
  layoutSettings: {
    showNavigationPanel: boolean;
    showPropertyPanel: boolean;
    navigationPanelWidth: number;
    propertyPanelWidth: number;
  };
  gridSettings: { visible: boolean; marginX: number; marginY: number };
  snapSettings: {
    snap: boolean;
    snapToGrid: boolean;
    snapToNeedlePoints: boolean;
    snapToPunchPoints: boolean;
    snapToSewingStartPoint: boolean;
    snapToStitchLines: boolean;
    snapToFeedLines: boolean;
    snapToEdges: boolean;
  };
  errorSettings: {
    smallPitchEnabled: boolean;
    smallPitchThreshold: number;
    nearbyPunchPointsEnabled: boolean;
    nearbyPunchPointsThreshold: number;
    deviatedPitchEnabled: boolean;
    deviatedPitchThreshold: number;
    emptyOutlineEnabled: boolean;
    outOfRangeEnabled: boolean;
  };
  dxfImportSettings: {
    unit: number;
    doMoveToCenter: boolean;
    scaleFactor: number;
    removeSmallOutlines: boolean;
    smallOutlineThreshold: number;
  };
  developerSettings: {
    antialias: boolean;
    showFps: boolean;
    showChunks: boolean;
    showCanvasBorder: boolean;
    cullThrottle: number;
    showOutlineHitArea: boolean;
    perfLogging: boolean;
  };
  sewingParameterSettings: { sewingSpeed: number; feedSpeed: number; trimTime: number };
}

export const DEFAULT_SETTINGS: Readonly<AccountSettings> = Object.freeze({
  version: '1',
  localeCode: 'en',
  darkModePreference: 'system',
  canvasTheme: VELMORA_THEME,
  editSettings: {
    checkInRange: false,
    autoFeedInsertToStart: false,
    sequenceVisibleInOutlineMode: true,
    defaultOutlineConnection: 'feed',
  },
  layoutSettings: {
    showNavigationPanel: true,
    showPropertyPanel: true,
    navigationPanelWidth: 340,
    propertyPanelWidth: 340,
  },
  gridSettings: { visible: true, marginX: 100, marginY: 100 },
  snapSettings: {
    snap: true,
    snapToGrid: true,
    snapToNeedlePoints: true,
    snapToPunchPoints: true,
    snapToSewingStartPoint: true,
    snapToStitchLines: true,
    snapToFeedLines: true,
    snapToEdges: true,
  },
  errorSettings: {
    smallPitchEnabled: true,
    smallPitchThreshold: 10,
    nearbyPunchPointsEnabled: true,
    nearbyPunchPointsThreshold: 10,
    deviatedPitchEnabled: true,
    deviatedPitchThreshold: 0.1,
    emptyOutlineEnabled: true,
    outOfRangeEnabled: true,
  },
  dxfImportSettings: {
    unit: 1,
    doMoveToCenter: true,
    scaleFactor: 1,
    removeSmallOutlines: true,
    smallOutlineThreshold: 1,
  },
  developerSettings: {
    antialias: true,
    showFps: false,
    showChunks: false,
    showCanvasBorder: false,
    cullThrottle: 100,
    showOutlineHitArea: false,
    perfLogging: false,
  },
  sewingParameterSettings: { sewingSpeed: 2000, feedSpeed: 300, trimTime: 0.3 },
} satisfies AccountSettings);

export function defaultSettings(): AccountSettings {
  return plainCopy(DEFAULT_SETTINGS) as AccountSettings;
}

type JsonObject = { [key: string]: unknown };

function isObject(v: unknown): v is JsonObject {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

function clone<T>(v: T): T {
  return plainCopy(v);
}

// Fields whose value must be one of a few; a stored value outside them is unusable.
const CHOICES: Record<string, readonly unknown[]> = {
  localeCode: LOCALE_CODES,
  darkModePreference: ['system', 'light', 'dark'],
  'editSettings.defaultOutlineConnection': ['feed', 'stitch', 'running', 'baste'],
  'dxfImportSettings.unit': [1, 25.4],
  'developerSettings.cullThrottle': [0, 10, 100, 1000],
};

// A stored value is usable in place of a default when it is of the same kind (and, for the
// fields above, one of the choices); keys the defaults do not know are kept as they are.
function usable(path: string, def: unknown, stored: unknown): boolean {
  if (def === undefined || def === null) return true;
  if (Array.isArray(def)) return Array.isArray(stored);
  if (typeof def !== typeof stored || stored === null || Array.isArray(stored)) return false;
  if (typeof stored === 'number' && !Number.isFinite(stored)) return false;
  const choices = CHOICES[path];
  return !choices || choices.includes(stored);
}

function merge(path: string, a: unknown, b: unknown): unknown {
  if (b === undefined) return clone(a);
  if (!isObject(b)) return usable(path, a, b) ? clone(b) : clone(a);
  if (a !== undefined && a !== null && !isObject(a)) return clone(a);
  const out: JsonObject = isObject(a) ? clone(a) : {};
  for (const key of Object.keys(b)) {
    out[key] = merge(path ? `${path}.${key}` : key, out[key], b[key]);
  }
  return out;
}

/**
 * The stored settings over the defaults: stored values win, missing fields get their defaults,
 * keys unknown to the defaults are kept. A stored value that cannot stand for its field (of
 * another type, or outside its choices) gives way to the default, so a damaged file still starts
 * with every usable value and never with a field the page cannot read.
 */
export function mergeWithDefaults(defaults: AccountSettings, stored?: unknown): AccountSettings {
  if (!isObject(stored)) return clone(defaults);
  return merge('', defaults, stored) as AccountSettings;
}

let started = false;

// The watchers of the settings live for the whole page, whoever asks first.
let scope = effectScope(true);

let systemQuery: MediaQueryList | null = null;
let systemListener: ((e: MediaQueryListEvent) => void) | null = null;

function stopFollowingSystem(): void {
  if (systemQuery && systemListener) systemQuery.removeEventListener('change', systemListener);
  systemQuery = null;
  systemListener = null;
}

function followSystem(darkMode: Ref<DarkMode>): void {
  stopFollowingSystem();
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') {
    darkMode.value = 'light';
    return;
  }
  const query = window.matchMedia('(prefers-color-scheme: dark)');
  const listener = (e: MediaQueryListEvent) => {
    darkMode.value = e.matches ? 'dark' : 'light';
  };
  query.addEventListener('change', listener);
  systemQuery = query;
  systemListener = listener;
  darkMode.value = query.matches ? 'dark' : 'light';
}

function applyPreference(preference: DarkModePreference, darkMode: Ref<DarkMode>): void {
  stopFollowingSystem();
  if (preference === 'system') followSystem(darkMode);
  else darkMode.value = preference;
}

function start(accountSettings: Ref<AccountSettings>, darkMode: Ref<DarkMode>): void {
  const store = usePersistentStore(SETTINGS_FILE);
  scope.run(() => {
    watch(
      accountSettings,
      (value) => {
        store.set('account-settings', value).catch(() => undefined);
      },
      { deep: true },
    );
    watch(
      () => accountSettings.value.darkModePreference,
      (preference) => applyPreference(preference, darkMode),
      { immediate: true },
    );
  });
  store
    .get<unknown>('account-settings')
    .then((stored) => {
      if (stored !== undefined && stored !== null && !(isObject(stored) && Object.keys(stored).length === 0)) {
        accountSettings.value = mergeWithDefaults(defaultSettings(), stored);
      }
    })
    .catch(() => undefined);
}

export function useAccountSettings() {
  const accountSettings = useChannel<AccountSettings>('account-settings', defaultSettings);
  const darkMode = useChannel<DarkMode>('dark-mode', 'light');
  if (!started) {
    started = true;
    start(accountSettings, darkMode);
  }

  function resetAccountSettings(): void {
    const localeCode = accountSettings.value.localeCode;
    accountSettings.value = { ...defaultSettings(), localeCode };
    applyPreference(accountSettings.value.darkModePreference, darkMode);
  }

  function updateGridVisibility(visible: boolean): void {
    accountSettings.value.gridSettings = { ...accountSettings.value.gridSettings, visible };
  }

  function updateNavigationPanelVisibility(showNavigationPanel: boolean): void {
    accountSettings.value.layoutSettings = { ...accountSettings.value.layoutSettings, showNavigationPanel };
  }

  function updatePropertyPanelVisibility(showPropertyPanel: boolean): void {
    accountSettings.value.layoutSettings = { ...accountSettings.value.layoutSettings, showPropertyPanel };
  }

  return {
    darkMode,
    accountSettings,
    resetAccountSettings,
    mergeWithDefaults,
    updateGridVisibility,
    updateNavigationPanelVisibility,
    updatePropertyPanelVisibility,
  };
}

/** Forgets that the settings were loaded (tests). */
export function resetAccountSettingsState(): void {
  started = false;
  scope.stop();
  scope = effectScope(true);
  stopFollowingSystem();
}
