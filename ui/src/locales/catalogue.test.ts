import { describe, expect, it } from 'vitest';
import { MESSAGE_KEYS, MESSAGE_PLACEHOLDERS } from './keys';

const LOCALES = ['en', 'es', 'fr', 'it', 'ja', 'pt-BR', 'ro', 'th', 'vi', 'zh-CN'] as const;

// Texts a language writes exactly as English does: numbers and units everywhere, and a few
// words shared with English. Any other text equal to the English one is an untranslated copy.
const SAME_AS_ENGLISH: Readonly<Record<string, readonly string[]>> = {
  all: ['1', '2', '3', 'sti/min', 'X (mm)', 'Y (mm)'],
  es: ['Zigzag', '111: Normal'],
  fr: [
    'Zigzag',
    'Tension',
    'Arc',
    'Rectangle',
    'Ellipse',
    'Distance (mm)',
    'Angle (°)',
    'Version {version}',
  ],
  it: ['Offset', 'File', 'Debug', 'Antialiasing'],
  ro: ['Zigzag', '111: Normal'],
};

// Characters the message compiler treats specially; as text they must be literal interpolations.
const SPECIAL = ['{', '}', '@', '$', '|', '%'];
const NAME = /^[A-Za-z_][A-Za-z0-9_]*$/;

const catalogueFiles = import.meta.glob<unknown>('./*.json', { eager: true, import: 'default' });

// Leaves of the nested catalogue by dotted path; anything that is not a plain object is a leaf.
function flatten(node: unknown, prefix = '', out = new Map<string, unknown>()) {
  if (node !== null && typeof node === 'object' && !Array.isArray(node)) {
    for (const [name, child] of Object.entries(node)) {
      flatten(child, prefix ? `${prefix}.${name}` : name, out);
    }
  } else {
    out.set(prefix, node);
  }
  return out;
}

// Reads a message as the compiler would see it: named placeholders {name}, literals {'@'};
// every other brace or special character is a fault.
function scanMessage(text: string): { names: string[]; errors: string[] } {
  const names: string[] = [];
  const errors: string[] = [];
  let i = 0;
  while (i < text.length) {
    const c = text[i];
    if (text.startsWith("{'", i)) {
      const end = text.indexOf("'}", i + 2);
      const literal = end < 0 ? null : text.slice(i + 2, end);
      if (literal === null || !SPECIAL.includes(literal)) {
        errors.push(`bad literal at ${i}`);
        break;
      }
      i = end + 2;
    } else if (c === '{') {
      const end = text.indexOf('}', i);
      const name = end < 0 ? '' : text.slice(i + 1, end);
      if (!NAME.test(name)) {
        errors.push(`bad placeholder at ${i}`);
        break;
      }
      names.push(name);
      i = end + 1;
    } else if (SPECIAL.includes(c)) {
      errors.push(`"${c}" at ${i} must be written as {'${c}'}`);
      i++;
    } else {
      i++;
    }
  }
  return { names, errors };
}

// The runtime's own message compiler, when the page's i18n package brings it along.
type Compile = (source: string, options: { onError: (error: Error) => void }) => unknown;
const compilerModule = '@intlify/message-compiler';
const compile: Compile | null = await import(/* @vite-ignore */ compilerModule).then(
  (mod: { baseCompile?: Compile }) => mod.baseCompile ?? null,
  () => null,
);

// A missing catalogue reads as empty, so that the key checks name everything it lacks.
const catalogues = new Map(
  LOCALES.map((locale) => [locale, flatten(catalogueFiles[`./${locale}.json`] ?? {})]),
);
const english = catalogues.get('en')!;

describe('key list', () => {
  it('holds 638 distinct keys that nest without conflict', () => {
    expect(MESSAGE_KEYS).toHaveLength(638);
    expect(new Set(MESSAGE_KEYS).size).toBe(MESSAGE_KEYS.length);
    const keys = new Set<string>(MESSAGE_KEYS);
    const groupsUsedAsMessages = MESSAGE_KEYS.filter((key) =>
      key
        .split('.')
        .slice(0, -1)
        .some((_, n, parts) => keys.has(parts.slice(0, n + 1).join('.'))),
    );
    expect(groupsUsedAsMessages).toEqual([]);
  });

  it('names placeholders only for listed keys', () => {
    const keys = new Set<string>(MESSAGE_KEYS);
    expect(Object.keys(MESSAGE_PLACEHOLDERS).filter((key) => !keys.has(key))).toEqual([]);
  });
});

describe('message scanner', () => {
  it.each([
    ['Saved.', [], []],
    ['{count} outlines selected', ['count'], []],
    ['Between {a} and {b_2}', ['a', 'b_2'], []],
    ["mail{'@'}example {'|'} {'{'}x{'}'}", [], []],
  ])('accepts %j', (text, names, errors) => {
    expect(scanMessage(text)).toEqual({ names, errors });
  });

  it.each([
    'name@example',
    'a | b',
    'fee 5$',
    '%{count} items',
    '{count items',
    'stray } brace',
    '{ count }',
    '{1st}',
    "{'ab'}",
    "{'@'",
  ])('rejects %j', (text) => {
    expect(scanMessage(text).errors).not.toEqual([]);
  });
});

describe.each(LOCALES)('catalogue %s', (locale) => {
  const messages = catalogues.get(locale)!;

  it('has exactly the listed keys', () => {
    const expected = new Set<string>(MESSAGE_KEYS);
    const missing = MESSAGE_KEYS.filter((key) => !messages.has(key));
    const extra = [...messages.keys()].filter((key) => !expected.has(key));
    expect({ missing, extra }).toEqual({ missing: [], extra: [] });
  });

  it('has a non-empty text for every key', () => {
    const bad = [...messages].filter(([, text]) => typeof text !== 'string' || text.trim() === '');
    expect(bad.map(([key]) => key)).toEqual([]);
  });

  it('uses only named placeholders and literal special characters', () => {
    const bad = [...messages]
      .filter(([, text]) => typeof text === 'string')
      .map(([key, text]) => [key, scanMessage(text as string).errors] as const)
      .filter(([, errors]) => errors.length > 0);
    expect(bad).toEqual([]);
  });

  it('takes the same placeholders as listed for each key', () => {
    const wrong = MESSAGE_KEYS.filter((key) => typeof messages.get(key) === 'string')
      .map((key) => {
        const names = [...new Set(scanMessage(messages.get(key) as string).names)].sort();
        const wanted = [...(MESSAGE_PLACEHOLDERS[key] ?? [])].sort();
        return { key, names, wanted };
      })
      .filter(({ names, wanted }) => names.join() !== wanted.join());
    expect(wrong).toEqual([]);
  });

  it.skipIf(!compile)('compiles without errors in the runtime compiler', () => {
    const bad: [string, string][] = [];
    for (const [key, text] of messages) {
      if (typeof text !== 'string') continue;
      try {
        compile!(text, { onError: (error) => bad.push([key, error.message]) });
      } catch (error) {
        bad.push([key, String(error)]);
      }
    }
    expect(bad).toEqual([]);
  });

  it.skipIf(locale === 'en')('is translated, not copied from English', () => {
    const allowed = new Set([...SAME_AS_ENGLISH.all, ...(SAME_AS_ENGLISH[locale] ?? [])]);
    const copied = MESSAGE_KEYS.filter((key) => {
      const text = messages.get(key);
      return text === english.get(key) && !allowed.has(text as string);
    });
    expect(copied).toEqual([]);
  });
});

describe('catalogue folder', () => {
  it('holds one catalogue per language and nothing else', () => {
    const expected = LOCALES.map((locale) => `./${locale}.json`);
    expect(Object.keys(catalogueFiles).sort()).toEqual(expected.sort());
  });
});

describe('Terms of Use texts', () => {
  const texts = import.meta.glob<string>('../../public/tos/*.txt', {
    eager: true,
    query: '?raw',
    import: 'default',
  });
  const textOf = (locale: string) => texts[`../../public/tos/${locale}.txt`];

  it('exist for exactly the ten languages', () => {
    const expected = LOCALES.map((locale) => `../../public/tos/${locale}.txt`);
    expect(Object.keys(texts).sort()).toEqual(expected.sort());
  });

  it.each(LOCALES)('%s is a full text of version 1.0 of the product', (locale) => {
    const text = textOf(locale) ?? '';
    expect(text.length).toBeGreaterThan(1000);
    expect(text).toContain('Velmora');
    expect(text).toContain('1.0');
    expect(text).not.toMatch(/^\uFEFF|\uFFFD/);
    if (locale !== 'en') expect(text).not.toBe(textOf('en'));
  });
});
