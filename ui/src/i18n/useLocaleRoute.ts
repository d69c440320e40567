// Routes in the current language, and switching the language of the current route.
import { useRoute, useRouter } from 'vue-router';
import { useAccountSettings } from '@/state/settings';
import { pathInLocale } from '@/router';
import { DEFAULT_LOCALE, localePath, type LocaleCode } from './languages';

export function useLocaleRoute() {
  const route = useRoute();
  const router = useRouter();
  const { accountSettings } = useAccountSettings();

  const locale = (): LocaleCode => route.meta.locale ?? DEFAULT_LOCALE;

  /** A language-free path ("/settings") in the current language. */
  const to = (path: string) => localePath(path, locale());

  /** Stores the language and shows the current route in it. */
  async function switchLocale(code: LocaleCode): Promise<void> {
    accountSettings.value.localeCode = code;
    if (code !== locale()) await router.push({ path: pathInLocale(route.path, code), query: route.query });
  }

  return { locale, to, switchLocale };
}
