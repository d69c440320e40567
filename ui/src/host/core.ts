import { channel } from './channel';

export type InvokeArgs = Record<string, unknown>;

/** Invokes a host command; resolves with its result or rejects with the host's rejection value. */
export async function invoke<T = unknown>(cmd: string, args: InvokeArgs = {}): Promise<T> {
  return (await channel().invoke(cmd, args)) as T;
}

/** Invokes a host command that answers with a byte array, which the channel carries as bytes. */
export async function invokeForBytes(cmd: string, args: InvokeArgs = {}): Promise<Uint8Array | number[]> {
  return (await channel().invoke(cmd, args, { bytes: true })) as Uint8Array | number[];
}

/** Byte arrays cross the channel as Uint8Array, which it hands to the host as bytes. */
export function bytesToWire(data: Uint8Array | ArrayBuffer | number[]): Uint8Array {
  if (data instanceof Uint8Array) return data;
  return Array.isArray(data) ? Uint8Array.from(data) : new Uint8Array(data);
}

/** A byte answer: a Uint8Array, or an array of numbers 0 to 255 from a channel without bytes. */
export function bytesFromWire(data: Uint8Array | number[]): Uint8Array {
  return data instanceof Uint8Array ? data : Uint8Array.from(data);
}
