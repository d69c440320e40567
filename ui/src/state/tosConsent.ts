// The user's consent to the Terms of Use, kept in tos-consent.json.
import { TOS_CONSENT_FILE, usePersistentStore } from './stores';

export const CURRENT_TOS_VERSION = '1.0';

export interface TosConsent {
  latestAgreedVersion: string;
}

export function useTosConsent() {
  const store = usePersistentStore(TOS_CONSENT_FILE);

  /** True only for a stored consent to the current version; a store that cannot be read counts as none. */
  async function isTosAccepted(): Promise<boolean> {
    try {
      const consent = await store.get<TosConsent>('consent');
      return typeof consent === 'object' && consent !== null && consent.latestAgreedVersion === CURRENT_TOS_VERSION;
    } catch {
      return false;
    }
  }

  async function acceptTos(): Promise<void> {
    await store.set('consent', { latestAgreedVersion: CURRENT_TOS_VERSION } satisfies TosConsent);
  }

  return { isTosAccepted, acceptTos, CURRENT_TOS_VERSION };
}
