import { describe, expect, it } from 'vitest';
import {
  buildSavePath,
  fileKind,
  getBaseName,
  getDirectory,
  getExtension,
  hasDirectory,
  mimeType,
  parseProgramNumber,
} from './paths';

const t = (key: string) => `<${key}>`;

describe('path helpers', () => {
  it.each([
    // path, extension, base name, has directory, directory
    ['C:\\data\\QORS0001.emb', 'emb', 'QORS0001', true, 'C:\\data'],
    ['/home/u/a.b.SEW', 'SEW', 'a', true, '/home/u'],
    ['mixed\\dir/x.dxf', 'dxf', 'x', true, 'mixed\\dir'],
    ['dropped.png', 'png', 'dropped', false, ''],
    ['noextension', 'noextension', 'noextension', false, ''],
    ['/dir.v2/file', 'v2/file', 'file', true, '/dir.v2'],
    ['', '', '', false, ''],
  ])('%s', (path, extension, base, dir, directory) => {
    expect(getExtension(path)).toBe(extension);
    expect(getBaseName(path)).toBe(base);
    expect(hasDirectory(path)).toBe(dir);
    expect(getDirectory(path)).toBe(directory);
  });

  it('takes the accepted extensions in any case and nothing else', () => {
    expect(['emb', 'EMB', 'Sew', 'dxf', 'CSV', 'png', 'JPG', 'jpeg', 'bmp'].map(fileKind)).toEqual([
      'emb',
      'emb',
      'sew',
      'dxf',
      'csv',
      'image',
      'image',
      'image',
      'image',
    ]);
    for (const ext of ['', 'txt', 'gif', 'embx', 'noextension', 'v2/file']) expect(fileKind(ext)).toBeNull();
  });

  it('names the image types by extension', () => {
    expect(['png', 'JPG', 'jpeg', 'Bmp', 'gif', ''].map(mimeType)).toEqual([
      'image/png',
      'image/jpeg',
      'image/jpeg',
      'image/bmp',
      'application/octet-stream',
      'application/octet-stream',
    ]);
  });
});

describe('buildSavePath', () => {
  it.each([
    ['a directory that ends in a backslash', 'C:\\Users\\me\\', 12, 'sew', false, 'C:\\Users\\me\\QORS0012.sew'],
    ['a file path keeps its directory', '/home/me/work/QORS0001.emb', 999, 'dxf', false, '/home/me/work/QORS0999.dxf'],
    ['a Windows file path', 'D:\\sew\\old.emb', 7, 'EMB', false, 'D:\\sew\\QORS0007.emb'],
    ['a directory with a point in its name', '/home/me/v1.2', 3, 'emb', true, '/home/me/v1.2/QORS0003.emb'],
    ['the same read as a file path', '/home/me/v1.2', 3, 'emb', false, '/home/me/QORS0003.emb'],
    ['a plain directory', '/tmp/out', 1, 'csv', false, '/tmp/out/QORS0001.csv'],
    ['the root', '/', 42, 'sew', true, '/QORS0042.sew'],
    ['a bare file name has no directory', 'dropped.emb', 2, 'sew', false, 'QORS0002.sew'],
    ['nothing has no directory', '', 5, 'emb', true, 'QORS0005.emb'],
  ])('%s', (_name, input, number, extension, isDirectory, expected) => {
    expect(buildSavePath(input, number, extension, t, isDirectory)).toEqual({ ok: true, path: expected });
  });

  it('refuses an empty extension first, then a program number outside 1 to 999 or not whole', () => {
    expect(buildSavePath('/tmp', 0, '', t)).toEqual({ ok: false, message: '<file_info.select_extension>' });
    for (const n of [0, -1, 1000, 1.5, Number.NaN]) {
      expect(buildSavePath('/tmp', n, 'emb', t)).toEqual({ ok: false, message: '<file_info.invalid_program_number>' });
    }
    expect(buildSavePath('/tmp', 999, 'emb', t, true)).toEqual({ ok: true, path: '/tmp/QORS0999.emb' });
  });
});

describe('parseProgramNumber', () => {
  it.each([
    ['C:\\data\\qors0042.EMB', 42],
    ['/home/me/QORS0999.sew', 999],
    ['/home/me/job-QORS0005-final.emb', 5],
    ['/home/me/abc.emb', 1],
    ['/home/QORS0042/abc.emb', 1],
    ['QORS12.emb', 1],
    ['', 1],
  ])('%s gives %i', (path, n) => {
    expect(parseProgramNumber(path)).toBe(n);
  });
});
