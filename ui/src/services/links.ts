// Addresses outside the page: the system browser in the desktop, a new tab in a browser.
import { opener } from '@/host';
import { isDesktop } from '@/state/process';

export const PRIVACY_POLICY = {
  ja: {
    url: 'https://www.harwick.example/ja/privacy-policy/',
    label: '総合プライバシーポリシー(ハーウィック工業株式会社)',
  },
  en: { url: 'https://www.harwick.example/en/privacy-policy/', label: 'General Privacy Policy of Harwick' },
} as const;

export const COPYRIGHT = '© 2025 Harwick Industries, Ltd. All rights reserved.';

export async function openExternal(url: string): Promise<void> {
  if (isDesktop()) {
    await opener.openUrl(url).catch((e) => console.error('Failed to open the address:', e));
  } else {
    window.open(url, '_blank', 'noopener');
  }
}
