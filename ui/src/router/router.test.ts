// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { LANGUAGES, localePath, splitLocalePath } from '@/i18n/languages';
import { resetChannels } from '@/state/channel';
import { closeAllStores, localStorageKey } from '@/state/stores';
import { createAppRouter, PAGES, pathInLocale, startupLocaleRedirect } from './index';

describe('route paths by language', () => {
  it.each([
    ['/', 'en', '/'],
    ['/settings', 'en', '/settings'],
    ['/', 'ja', '/ja'],
    ['/settings', 'pt-BR', '/pt-BR/settings'],
  ] as const)('%s in %s is %s', (path, code, expected) => {
    expect(localePath(path, code)).toBe(expected);
    expect(splitLocalePath(expected)).toEqual({ locale: code, path });
  });

  it.each([
    ['/fr/settings', 'ja', '/ja/settings'],
    ['/ja', 'en', '/'],
    ['/about', 'zh-CN', '/zh-CN/about'],
    ['/frx/settings', 'es', '/es/frx/settings'],
  ] as const)('%s switched to %s is %s', (from, code, expected) => {
    expect(pathInLocale(from, code)).toBe(expected);
  });

  it('every page exists once per language, each route naming its language and layout', () => {
    const router = createAppRouter();
    for (const { code } of LANGUAGES) {
      for (const page of PAGES) {
        const route = router.resolve(localePath(page.path, code));
        expect(route.meta, `${page.path} ${code}`).toMatchObject({
          locale: code,
          page: page.page,
          layout: page.layout,
        });
      }
    }
    expect(router.resolve('/fr/nowhere').meta).toMatchObject({ locale: 'fr', page: 'not-found' });
    expect(router.resolve('/nowhere/at/all').meta).toMatchObject({ locale: 'en', page: 'not-found' });
    expect(router.resolve('/index.html').matched[0]?.redirect).toBe('/');
  });
});

describe('start-up language redirect', () => {
  const KEY = localStorageKey('settings.json', 'account-settings');
  const route = (path: string) => createAppRouter().resolve(path);

  beforeEach(() => {
    resetChannels();
    localStorage.clear();
  });
  afterEach(() => closeAllStores());

  it.each([
    ['a stored language goes to the same route in it', { localeCode: 'pt-BR' }, '/settings', '/pt-BR/settings'],
    ['the editor in the stored language', { localeCode: 'ja' }, '/', '/ja'],
    ['English stays where it is', { localeCode: 'en' }, '/fr/tos', undefined],
    ['the route already in the stored language stays', { localeCode: 'fr' }, '/fr/tos', undefined],
    ['an unknown code is ignored', { localeCode: 'xx' }, '/', undefined],
    ['no settings', undefined, '/', undefined],
  ])('%s', async (_name, stored, from, expected) => {
    if (stored) localStorage.setItem(KEY, JSON.stringify(stored));
    await expect(startupLocaleRedirect(route(from))).resolves.toBe(expected);
  });

  it('acts on the first navigation only', async () => {
    localStorage.setItem(KEY, JSON.stringify({ localeCode: 'vi' }));
    await expect(startupLocaleRedirect(route('/'))).resolves.toBe('/vi');
    await expect(startupLocaleRedirect(route('/settings'))).resolves.toBeUndefined();
  });

  it('settings that are not JSON redirect nowhere', async () => {
    localStorage.setItem(KEY, '{"localeCode": "ja"');
    await expect(startupLocaleRedirect(route('/'))).resolves.toBeUndefined();
  });
});
