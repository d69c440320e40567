// The host's message channel. The host injects it as window.__VELMORA_INTERNALS__ before any
// page script; only this module touches it.

/** `bytes`: the command answers with a byte array, which then comes as a Uint8Array. */
export interface InvokeOptions {
  bytes?: boolean;
}

export interface HostChannel {
  /** A byte array (Uint8Array or ArrayBuffer) among the arguments crosses to the host as it is. */
  invoke(cmd: string, args?: Record<string, unknown>, options?: InvokeOptions): Promise<unknown>;
  transformCallback(callback: (data: unknown) => void, once?: boolean): number;
  unregisterCallback(id: number): void;
  metadata?: { currentWindow: { label: string }; currentWebview: { label: string } };
}

declare global {
  interface Window {
    __VELMORA_INTERNALS__?: HostChannel;
  }
}

let override: HostChannel | null = null;

/** Replaces the channel (tests); null goes back to the host's. */
export function setChannel(channel: HostChannel | null): void {
  override = channel;
}

export function channel(): HostChannel {
  if (override) return override;
  const injected = typeof window !== 'undefined' ? window.__VELMORA_INTERNALS__ : undefined;
  if (!injected) throw new Error('the host bridge is not available');
  return injected;
}

/** Whether the page runs inside the host (its bridge is injected before any page script). */
export function hasHostBridge(): boolean {
  return override !== null || (typeof window !== 'undefined' && window.__VELMORA_INTERNALS__ !== undefined);
}

export function currentWindowLabel(): string {
  return channel().metadata?.currentWindow.label ?? 'main';
}
