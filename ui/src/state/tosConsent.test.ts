// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetChannels } from './channel';
import { closeAllStores, localStorageKey, usePersistentStore } from './stores';
import { useTosConsent } from './tosConsent';

const KEY = localStorageKey('tos-consent.json', 'consent');

describe('Terms of Use consent', () => {
  beforeEach(() => {
    resetChannels();
    localStorage.clear();
  });
  afterEach(async () => {
    vi.restoreAllMocks();
    await closeAllStores();
  });

  it.each([
    ['nothing stored', undefined, false],
    ['an older version', { latestAgreedVersion: '0.9' }, false],
    ['the version as a number', { latestAgreedVersion: 1.0 }, false],
    ['a text instead of a record', '1.0', false],
    ['the current version', { latestAgreedVersion: '1.0' }, true],
  ])('%s: accepted is %s', async (_name, stored, accepted) => {
    if (stored !== undefined) localStorage.setItem(KEY, JSON.stringify(stored));
    await expect(useTosConsent().isTosAccepted()).resolves.toBe(accepted);
  });

  it('accepting stores the current version; a store that cannot be read counts as no consent', async () => {
    const { acceptTos, isTosAccepted } = useTosConsent();
    await acceptTos();
    expect(JSON.parse(localStorage.getItem(KEY)!)).toEqual({ latestAgreedVersion: '1.0' });
    vi.spyOn(usePersistentStore('tos-consent.json'), 'get').mockRejectedValue('failed to read');
    await expect(isTosAccepted()).resolves.toBe(false);
  });
});
