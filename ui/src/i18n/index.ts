// The message catalogue: one table per language, loaded the first time the language is used.
import { createI18n } from 'vue-i18n';
import { DEFAULT_LOCALE, type LocaleCode } from './languages';
import { messageCompiler } from './messageFormat';

export * from './languages';

type Messages = Record<string, unknown>;

// One lazy loader per catalogue file that exists; a language without a file shows English.
const loaders = import.meta.glob<{ default: Messages }>('../locales/*.json');

function loaderOf(code: string): (() => Promise<{ default: Messages }>) | undefined {
  return loaders[`../locales/${code}.json`];
}

export const i18n = createI18n({
  legacy: false,
  globalInjection: true,
  locale: DEFAULT_LOCALE,
  fallbackLocale: DEFAULT_LOCALE,
  messages: {},
  messageCompiler,
  missingWarn: false,
  fallbackWarn: false,
});

const loading = new Map<string, Promise<void>>();

/** Loads a language's catalogue once (and English, its fallback). */
export function loadLocaleMessages(code: LocaleCode): Promise<void> {
  let pending = loading.get(code);
  if (!pending) {
    const load = loaderOf(code);
    pending = (async () => {
      if (code !== DEFAULT_LOCALE) await loadLocaleMessages(DEFAULT_LOCALE);
      if (!load) return;
      const messages = (await load()).default;
      i18n.global.setLocaleMessage(code, messages as never);
    })();
    pending.catch(() => loading.delete(code));
    loading.set(code, pending);
  }
  return pending;
}

/** Makes a language current, loading its catalogue first. */
export async function setLocale(code: LocaleCode): Promise<void> {
  try {
    await loadLocaleMessages(code);
  } catch (e) {
    console.error(`Failed to load the messages of ${code}:`, e);
  }
  i18n.global.locale.value = code;
  if (typeof document !== 'undefined') document.documentElement.lang = code;
}
