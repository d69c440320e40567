// The host's own commands (file access and application data).
import { bytesFromWire, bytesToWire, invoke, invokeForBytes } from './core';

/** The rejection value of the file commands. */
export interface CommandError {
  code: 'IO_ERROR' | 'INTERNAL_ERROR';
}

export function isCommandError(value: unknown): value is CommandError {
  return (
    typeof value === 'object' &&
    value !== null &&
    ((value as CommandError).code === 'IO_ERROR' || (value as CommandError).code === 'INTERNAL_ERROR')
  );
}

export async function readFile(path: string): Promise<Uint8Array> {
  return bytesFromWire(await invokeForBytes('read_file', { path }));
}

export function fileSize(path: string): Promise<number> {
  return invoke<number>('file_size', { path });
}

export function fileExists(path: string): Promise<boolean> {
  return invoke<boolean>('file_exists', { path });
}

export async function saveFile(path: string, data: Uint8Array | ArrayBuffer | number[]): Promise<void> {
  await invoke('save_file', { path, data: bytesToWire(data) });
}

/** Copies a background image into the application data; resolves with the written file's path. */
export function saveImageToAppData(fileName: string, data: Uint8Array | ArrayBuffer | number[]): Promise<string> {
  return invoke<string>('save_image_to_app_data', { fileName, data: bytesToWire(data) });
}

/** Removes the application data and the logs; rejects with a message. */
export async function clearAppData(): Promise<void> {
  await invoke('clear_app_data');
}
