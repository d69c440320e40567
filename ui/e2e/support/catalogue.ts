// Expected texts come from the page's own catalogues.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { UI_DIR } from './paths';

export type Catalogue = Record<string, unknown>;

export function catalogue(code: string): Catalogue | null {
  const file = path.join(UI_DIR, 'src', 'locales', `${code}.json`);
  return existsSync(file) ? (JSON.parse(readFileSync(file, 'utf8')) as Catalogue) : null;
}

/** The text of a dotted key, or undefined when the catalogue lacks it. */
export function text(messages: Catalogue | null, key: string): string | undefined {
  const value = key.split('.').reduce<unknown>((node, part) => (node as Catalogue | undefined)?.[part], messages ?? {});
  return typeof value === 'string' ? value : undefined;
}

export function en(key: string): string {
  const value = text(catalogue('en'), key);
  if (value === undefined) throw new Error(`the English catalogue has no ${key}`);
  return value;
}
