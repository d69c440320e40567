import { afterEach, describe, expect, it, vi } from 'vitest';
import en from '@/locales/en.json';
import { EErrorCode, enumNames } from './enums';
import { EDIT_ERROR_MESSAGE_KEYS, makeEditErrors } from './editError';

function lookup(key: string): string {
  const value = key.split('.').reduce<unknown>((node, part) => (node as Record<string, unknown>)?.[part], en);
  return typeof value === 'string' ? value : key;
}

function setup() {
  const shown: unknown[] = [];
  const errors = makeEditErrors(lookup, { add: (m) => shown.push(m) });
  return { shown, ...errors };
}

afterEach(() => vi.restoreAllMocks());

describe('edit error messages', () => {
  it('every failure code but the EMB one has a message key named after it', () => {
    const failures = enumNames(EErrorCode).filter((n) => EErrorCode[n as keyof typeof EErrorCode] >= EErrorCode.FAIL);
    expect(failures).toHaveLength(23);
    const expected = failures
      .filter((n) => n !== 'FAIL_EMB_COORD_OUT_OF_RANGE')
      .map((n) => `edit_error.${n.toLowerCase()}`);
    expect([...EDIT_ERROR_MESSAGE_KEYS.values()]).toEqual(expected);
  });

  it('every message key has its text in the English catalogue', () => {
    const { getErrorMessage } = setup();
    for (const [code, key] of EDIT_ERROR_MESSAGE_KEYS) {
      expect(getErrorMessage(code), key).not.toBe(key);
      expect(getErrorMessage(code), key).not.toBe('');
    }
    expect(getErrorMessage(EErrorCode.FAIL_PITCH_OVER)).toBe('Needle point pitch exceeds the maximum value.');
  });
});

describe('notifyEditError', () => {
  it.each([0, 1, 2, 7])('code %i shows nothing', (code) => {
    const { shown, notifyEditError } = setup();
    notifyEditError(code);
    expect(shown).toEqual([]);
  });

  it('a failure shows its message under the edit-error title for 3 seconds', () => {
    const { shown, notifyEditError } = setup();
    notifyEditError(EErrorCode.FAIL);
    expect(shown).toEqual([{ severity: 'error', summary: 'Edit Error', detail: 'Operation failed.', life: 3000 }]);
  });

  it.each([8, 9, 10, 29, 34])(
    'code %i has no message: the title with an empty text, and the unknown code logged',
    (code) => {
      const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
      const { shown, notifyEditError } = setup();
      notifyEditError(code);
      expect(shown).toEqual([{ severity: 'error', summary: 'Edit Error', detail: '', life: 3000 }]);
      expect(log).toHaveBeenCalledWith(`Unknown error code: ${code}`);
    },
  );
});
