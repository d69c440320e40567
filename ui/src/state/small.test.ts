import { afterEach, describe, expect, it, vi } from 'vitest';
import { resetChannels, useChannel } from './channel';
import { fileTitleName } from './fileInfo';
import { perfEnd, perfLine, perfStart } from './perf';
import { defaultSettings } from './settings';

describe('window title name of a path', () => {
  it.each([
    ['/home/u/programs/QORS0001.EMB', 'QORS0001'],
    ['C:\\data\\a.b.emb', 'a'],
    ['relative/noext', 'noext'],
    ['/dir.with.points/file.sew', 'file'],
    ['', ''],
  ])('%s gives %j', (path, name) => {
    expect(fileTitleName(path)).toBe(name);
  });
});

describe('state channels', () => {
  afterEach(() => resetChannels());
  it('the first caller gives the initial value; everyone shares one value per key', () => {
    const a = useChannel('x', 1);
    const b = useChannel('x', 2);
    b.value = 3;
    expect(a.value).toBe(3);
    expect(useChannel('y', () => ['made once']).value).toEqual(['made once']);
  });
});

describe('performance markers', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    resetChannels();
  });

  it.each([
    [12.345, '[PERF]   12.35ms | load', '#26c6da'],
    [100, '[PERF]  100.00ms | load', '#ffa726'],
    [1234.5, '[PERF] 1234.50ms | load', '#ef5350'],
  ])('%f ms', (ms, text, color) => {
    const [line, style] = perfLine('load', ms);
    expect(line).toBe(`%c${text}`);
    expect(style).toBe(`color: ${color}; font-weight: bold`);
  });

  it('write only while perf logging is on; an end without start warns', () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => undefined);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const settings = useChannel('account-settings', defaultSettings);
    perfStart('a');
    perfEnd('a');
    expect(log).not.toHaveBeenCalled();
    settings.value.developerSettings.perfLogging = true;
    perfStart('a');
    perfEnd('a');
    perfEnd('b');
    expect(log).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledWith('[PERF] perfEnd called without matching perfStart for "b"');
  });
});
