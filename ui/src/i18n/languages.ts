// The ten languages of the interface, in the order of the language selects. English is the
// default and its routes carry no prefix; every other language puts its code in front.
export const LANGUAGES = [
  { code: 'en', name: 'English' },
  { code: 'es', name: 'Español' },
  { code: 'fr', name: 'Français' },
  { code: 'it', name: 'Italiano' },
  { code: 'ja', name: '日本語' },
  { code: 'pt-BR', name: 'Português (Brasil)' },
  { code: 'ro', name: 'Română' },
  { code: 'th', name: 'ไทย' },
  { code: 'vi', name: 'Tiếng Việt' },
  { code: 'zh-CN', name: '中文 (简体)' },
] as const;

export type LocaleCode = (typeof LANGUAGES)[number]['code'];

export const DEFAULT_LOCALE: LocaleCode = 'en';

export const LOCALE_CODES: readonly LocaleCode[] = LANGUAGES.map((l) => l.code);

export function isLocaleCode(value: unknown): value is LocaleCode {
  return typeof value === 'string' && (LOCALE_CODES as readonly string[]).includes(value);
}

/** "" for English, "/fr" for French. */
export function routePrefix(code: LocaleCode): string {
  return code === DEFAULT_LOCALE ? '' : `/${code}`;
}

/** The path of a route in a language: localePath('/settings', 'ja') is "/ja/settings", the editor "/ja". */
export function localePath(path: string, code: LocaleCode): string {
  const prefix = routePrefix(code);
  if (!prefix) return path || '/';
  return path === '/' || path === '' ? prefix : prefix + path;
}

/** Splits a path into its language and the language-free rest: "/fr/settings" gives fr and "/settings". */
export function splitLocalePath(path: string): { locale: LocaleCode; path: string } {
  for (const code of LOCALE_CODES) {
    if (code === DEFAULT_LOCALE) continue;
    const prefix = `/${code}`;
    if (path === prefix || path === `${prefix}/`) return { locale: code, path: '/' };
    if (path.startsWith(`${prefix}/`)) return { locale: code, path: path.slice(prefix.length) };
  }
  return { locale: DEFAULT_LOCALE, path: path || '/' };
}
