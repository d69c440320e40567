import { channel } from './channel';

export type InvokeArgs = Record<string, unknown>;

/** Invokes a host command; resolves with its result or rejects with the host's rejection value. */
export async function invoke<T = unknown>(cmd: string, args: InvokeArgs = {}): Promise<T> {
  return (await channel().invoke(cmd, args)) as T;
}

/** Byte arrays travel as arrays of numbers 0 to 255. */
export function bytesToWire(data: Uint8Array | ArrayBuffer | number[]): number[] {
  if (Array.isArray(data)) return data;
  const view = data instanceof Uint8Array ? data : new Uint8Array(data);
  return Array.from(view);
}

export function bytesFromWire(data: number[]): Uint8Array {
  return Uint8Array.from(data);
}
