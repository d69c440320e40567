// Paths of the files the page opens and saves: extensions, base names, save names and program
// numbers. A path may use "\" or "/" as its separator.

/** The engine's in-memory file through which EMB, SEW and DXF files pass. */
export { TARGET_FILE } from '@/engine';

/** The largest file the page opens: 20 MiB. */
export const MAX_FILE_SIZE = 20 * 1024 * 1024;

/** The largest side of a background image, in pixels. */
export const MAX_IMAGE_SIDE = 8192;

export const SEWING_EXTENSIONS = ['EMB', 'SEW'] as const;
export const IMAGE_EXTENSIONS = ['PNG', 'JPG', 'JPEG', 'BMP'] as const;
export const ACCEPTED_EXTENSIONS: readonly string[] = [...SEWING_EXTENSIONS, 'DXF', 'CSV', ...IMAGE_EXTENSIONS];

export type FileKind = 'emb' | 'sew' | 'dxf' | 'csv' | 'image';

/** The kind of an extension (any case), or null when the page does not take it. */
export function fileKind(extension: string): FileKind | null {
  const upper = extension.toUpperCase();
  if (!ACCEPTED_EXTENSIONS.includes(upper)) return null;
  if ((IMAGE_EXTENSIONS as readonly string[]).includes(upper)) return 'image';
  return upper.toLowerCase() as FileKind;
}

export function isSewingKind(kind: FileKind | null): kind is 'emb' | 'sew' {
  return kind === 'emb' || kind === 'sew';
}

function slashed(path: string): string {
  return path.replace(/\\/g, '/');
}

/** The text after the last "."; a path without any "." gives the whole path. */
export function getExtension(path: string): string {
  return slashed(path).split('.').pop() ?? '';
}

/** The last component up to its first ".". */
export function getBaseName(path: string): string {
  const last = slashed(path).split('/').pop() ?? '';
  return last.split('.')[0];
}

/** Whether the path has more than one component. */
export function hasDirectory(path: string): boolean {
  return slashed(path).split('/').length > 1;
}

/** The part of the path up to its last separator; empty when there is none. */
export function getDirectory(path: string): string {
  const i = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return i < 0 ? '' : path.slice(0, i);
}

export function mimeType(extension: string): string {
  switch (extension.toLowerCase()) {
    case 'png':
      return 'image/png';
    case 'jpg':
    case 'jpeg':
      return 'image/jpeg';
    case 'bmp':
      return 'image/bmp';
    default:
      return 'application/octet-stream';
  }
}

export type SavePathResult = { ok: true; path: string } | { ok: false; message: string };

/**
 * "<directory><separator>QORS<number in four digits>.<extension>". The input is a directory, or a
 * file path whose directory is kept (a "." in it marks a file path unless `isDirectory`).
 */
export function buildSavePath(
  input: string,
  programNumber: number,
  extension: string,
  t: (key: string) => string,
  isDirectory = false,
): SavePathResult {
  if (extension === '') return { ok: false, message: t('file_info.select_extension') };
  if (!Number.isInteger(programNumber) || programNumber < 1 || programNumber > 999) {
    return { ok: false, message: t('file_info.invalid_program_number') };
  }
  const separator = input.includes('\\') ? '\\' : '/';
  // null: no directory at all (a bare file name, or nothing), so the name stands alone.
  let directory: string | null;
  if (input.endsWith('/') || input.endsWith('\\')) directory = input.slice(0, -1);
  else if (!isDirectory && input.includes('.')) {
    const last = input.lastIndexOf(separator);
    directory = last < 0 ? null : input.slice(0, last);
  } else directory = input === '' ? null : input;
  const name = `QORS${String(programNumber).padStart(4, '0')}.${extension.toLowerCase()}`;
  return { ok: true, path: directory === null ? name : `${directory}${separator}${name}` };
}

/** The number of a name "QORSnnnn..." in the path's last component (any case), else 1. */
export function parseProgramNumber(path: string): number {
  const last = path.split(/[\\/]/).pop() ?? '';
  const match = /QORS(\d{4})/i.exec(last);
  return match ? Number.parseInt(match[1], 10) : 1;
}
