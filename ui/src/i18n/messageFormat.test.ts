import { describe, expect, it } from 'vitest';
import { createI18n } from 'vue-i18n';
import { messageCompiler } from './messageFormat';

const i18n = createI18n({
  legacy: false,
  locale: 'en',
  messageCompiler,
  messages: {
    en: {
      tos: { version_label: 'Version {version}' },
      keys: { 'focus-toggle': 'Toggle' },
      odd: {
        at: 'Write to support@harwick.example',
        bar: 'A | B',
        brace: 'Set {x and {count} more',
        twice: '{n} of {n}',
      },
    },
  },
});
const t = i18n.global.t;

describe('message format', () => {
  it.each([
    ['tos.version_label', { version: '1.0' }, 'Version 1.0'],
    ['keys.focus-toggle', {}, 'Toggle'],
    ['odd.at', {}, 'Write to support@harwick.example'],
    ['odd.bar', {}, 'A | B'],
    ['odd.brace', { count: 3 }, 'Set {x and 3 more'],
    ['odd.twice', { n: 2 }, '2 of 2'],
    ['tos.version_label', {}, 'Version {version}'],
  ])('%s with %j', (key, values, expected) => {
    expect(t(key, values)).toBe(expected);
  });

  it('a key that no catalogue has shows the key', () => {
    expect(t('nowhere.to_be_found')).toBe('nowhere.to_be_found');
  });
});
