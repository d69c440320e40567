// The canvas's keys: while the canvas has the focus, its editing keys become key events on the
// page's keyboard channel (at most one per type every 200 ms), and the key handlers act on the
// events of that channel. The returned function removes the listener and the handlers.
import { onChannelEvent, sendEvent, useActivityMode, useQorKeyboardEvent } from '@/state/editorChannels';
import { CANVAS_KEY_TYPES, editingKeyEvent, isTextEntry } from './keyMap';
import { KeyboardShortcutHandler, type KeyboardShortcutTarget } from './KeyboardShortcutHandler';
import { KeyThrottle } from './KeyThrottle';

export function connectCanvasKeys(
  element: HTMLElement,
  target: KeyboardShortcutTarget,
  isDialogOpen: () => boolean = () => false,
): () => void {
  const channel = useQorKeyboardEvent();
  const activityMode = useActivityMode();
  const throttle = new KeyThrottle();
  const handler = new KeyboardShortcutHandler(target);
  const onKeyDown = (e: KeyboardEvent) => {
    if (isTextEntry(e.target)) return;
    const found = editingKeyEvent(e);
    if (!found || !CANVAS_KEY_TYPES.has(found.type)) return;
    if (found.prevent) e.preventDefault();
    throttle.throttle(found.type, () => sendEvent(channel, { type: found.type }));
  };
  element.addEventListener('keydown', onKeyDown);
  const stop = onChannelEvent(channel, (event) =>
    handler.handle(event, { isDialogOpen: isDialogOpen(), activityMode: activityMode.value }),
  );
  return () => {
    element.removeEventListener('keydown', onKeyDown);
    stop();
    throttle.cancelAll();
    handler.destroy();
  };
}
