import { channel, currentWindowLabel } from './channel';
import { invoke } from './core';

export interface HostEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type EventCallback<T> = (event: HostEvent<T>) => void;
export type UnlistenFn = () => void;

async function unlisten(event: string, eventId: number, handler: number): Promise<void> {
  channel().unregisterCallback(handler);
  await invoke('plugin:event|unlisten', { event, eventId });
}

/** Listens for an event of the host or of any page; the returned function stops listening. */
export async function listen<T>(event: string, callback: EventCallback<T>): Promise<UnlistenFn> {
  const handler = channel().transformCallback((data) => callback(data as HostEvent<T>));
  let eventId: number;
  try {
    eventId = await invoke<number>('plugin:event|listen', { event, handler });
  } catch (e) {
    channel().unregisterCallback(handler);
    throw e;
  }
  return () => {
    void unlisten(event, eventId, handler).catch(() => undefined);
  };
}

/** Listens for one delivery only. */
export async function once<T>(event: string, callback: EventCallback<T>): Promise<UnlistenFn> {
  let stop: UnlistenFn | null = null;
  let done = false;
  stop = await listen<T>(event, (e) => {
    if (done) return;
    done = true;
    stop?.();
    callback(e);
  });
  return stop;
}

/** Emits an event to the host and every page. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke('plugin:event|emit', { event, payload });
}

/** Emits an event to the listeners of one web view. */
export async function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
  await invoke('plugin:event|emit_to', { target, event, payload });
}

export { currentWindowLabel };
