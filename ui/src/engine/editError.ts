// Engine status codes as notifications: successes are silent, every failure has its message.
import { useToast } from 'primevue/usetoast';
import { useI18n } from 'vue-i18n';
import { EErrorCode, isSuccess } from './enums';

export const EDIT_ERROR_LIFE_MS = 3000;

/** The message key of each failure code that has a message (FAIL ... FAIL_NO_NEEDLEPOINT_IN_FIRST_OUTLINE, but not the EMB one). */
export const EDIT_ERROR_MESSAGE_KEYS: ReadonlyMap<number, string> = new Map(
  Array.from(
    { length: EErrorCode.FAIL_NO_NEEDLEPOINT_IN_FIRST_OUTLINE - EErrorCode.FAIL + 1 },
    (_, i) => i + EErrorCode.FAIL,
  )
    .filter((code) => code !== EErrorCode.FAIL_EMB_COORD_OUT_OF_RANGE)
    .map((code) => [code, `edit_error.${EErrorCode[code].toLowerCase()}`]),
);

export interface ToastLike {
  add(message: { severity: string; summary: string; detail: string; life: number }): void;
}

/** The notifications of edit errors, given a translation and a notification service. */
export function makeEditErrors(t: (key: string) => string, toast: ToastLike) {
  function getErrorMessage(code: number): string {
    const key = EDIT_ERROR_MESSAGE_KEYS.get(code);
    if (!key) {
      console.error(`Unknown error code: ${code}`);
      return '';
    }
    return t(key);
  }

  function notifyEditError(code: number): void {
    if (isSuccess(code)) return;
    toast.add({
      severity: 'error',
      summary: t('edit_error.title'),
      detail: getErrorMessage(code),
      life: EDIT_ERROR_LIFE_MS,
    });
  }

  return { getErrorMessage, notifyEditError };
}

/** For components: the edit-error operations with the page's translation and notifications. */
export function useEditError() {
  const { t } = useI18n();
  return makeEditErrors(t, useToast());
}
