// Routes: every page once without a prefix for English and once under each other language's
// prefix. The first navigation of a run applies the stored language.
import { createRouter, createWebHistory, type RouteLocationNormalized, type RouteRecordRaw } from 'vue-router';
import { isLocaleCode, LANGUAGES, localePath, setLocale, splitLocalePath, type LocaleCode } from '@/i18n';
import { useChannel } from '@/state/channel';
import { SETTINGS_FILE, usePersistentStore } from '@/state/stores';

export type LayoutName = 'default' | 'misc';

declare module 'vue-router' {
  interface RouteMeta {
    locale: LocaleCode;
    layout: LayoutName;
    page: string;
  }
}

/** The pages by language-free path. */
export const PAGES = [
  { page: 'editor', path: '/', layout: 'default', component: () => import('@/pages/index.vue') },
  { page: 'settings', path: '/settings', layout: 'misc', component: () => import('@/pages/settings.vue') },
  {
    page: 'keyboard-shortcuts',
    path: '/keyboard-shortcuts',
    layout: 'misc',
    component: () => import('@/pages/keyboard-shortcuts.vue'),
  },
  { page: 'tos', path: '/tos', layout: 'misc', component: () => import('@/pages/tos.vue') },
  {
    page: 'open-source-licenses',
    path: '/open-source-licenses',
    layout: 'misc',
    component: () => import('@/pages/open-source-licenses.vue'),
  },
  { page: 'about', path: '/about', layout: 'misc', component: () => import('@/pages/about.vue') },
  { page: 'init', path: '/init', layout: 'misc', component: () => import('@/pages/init.vue') },
] as const satisfies readonly { page: string; path: string; layout: LayoutName; component: unknown }[];

export type PageName = (typeof PAGES)[number]['page'];

export function routeName(page: string, locale: LocaleCode): string {
  return `${page}-${locale}`;
}

function buildRoutes(): RouteRecordRaw[] {
  const routes: RouteRecordRaw[] = [];
  for (const { code } of LANGUAGES) {
    for (const p of PAGES) {
      routes.push({
        path: localePath(p.path, code),
        name: routeName(p.page, code),
        component: p.component,
        meta: { locale: code, layout: p.layout, page: p.page },
      });
    }
  }
  // The host's first document is /index.html.
  routes.push({ path: '/index.html', redirect: '/' });
  for (const { code } of LANGUAGES) {
    const prefix = localePath('/', code);
    routes.push({
      path: code === 'en' ? '/:pathMatch(.*)*' : `${prefix}/:pathMatch(.*)*`,
      name: routeName('not-found', code),
      component: () => import('@/pages/error.vue'),
      props: { statusCode: 404 },
      meta: { locale: code, layout: 'default', page: 'not-found' },
    });
  }
  return routes;
}

/** The same path in another language: pathInLocale('/fr/settings', 'ja') is "/ja/settings". */
export function pathInLocale(path: string, locale: LocaleCode): string {
  return localePath(splitLocalePath(path).path, locale);
}

async function storedLocale(): Promise<LocaleCode | null> {
  try {
    const stored = await usePersistentStore(SETTINGS_FILE).get<{ localeCode?: unknown }>('account-settings');
    const code = stored && typeof stored === 'object' ? stored.localeCode : undefined;
    return isLocaleCode(code) ? code : null;
  } catch {
    return null;
  }
}

/** The start-up language redirect: on the first navigation only, go to the stored language. */
export async function startupLocaleRedirect(
  to: Pick<RouteLocationNormalized, 'path' | 'meta'>,
): Promise<string | undefined> {
  const initialized = useChannel<boolean>('locale-initialized', false);
  if (initialized.value) return undefined;
  initialized.value = true;
  const code = await storedLocale();
  if (!code || code === 'en' || code === to.meta.locale) return undefined;
  return pathInLocale(to.path, code);
}

export function createAppRouter() {
  const router = createRouter({ history: createWebHistory(), routes: buildRoutes() });
  router.beforeEach(async (to) => {
    const target = await startupLocaleRedirect(to);
    if (target !== undefined) return { path: target, query: to.query, hash: to.hash, replace: true };
    await setLocale(to.meta.locale ?? 'en');
    return true;
  });
  return router;
}
