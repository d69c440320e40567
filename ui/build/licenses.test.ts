import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { repositoryUrl } from './licenses';
// @ts-expect-error: a plain script without declarations
import { linkedLibraries } from '../../scripts/native-licenses.mjs';

describe('repository addresses of npm packages', () => {
  it.each([
    ['git+https://github.com/vuejs/core.git', 'https://github.com/vuejs/core'],
    ['git://github.com/a/b.git', 'https://github.com/a/b'],
    ['git@github.com:a/b.git', 'https://github.com/a/b'],
    ['github:intlify/vue-i18n', 'https://github.com/intlify/vue-i18n'],
    ['primefaces/primevue', 'https://github.com/primefaces/primevue'],
    [{ url: 'git+ssh://git@github.com/x/y.git' }, 'https://github.com/x/y'],
  ])('%j', (repository, url) => {
    expect(repositoryUrl(repository, null)).toBe(url);
  });

  it('fall back to the home page, else none', () => {
    expect(repositoryUrl(null, 'https://example.org/lib')).toBe('https://example.org/lib');
    expect(repositoryUrl({}, null)).toBeNull();
  });
});

describe('the C and C++ libraries of the host', () => {
  it('are read from its CMake file: the linked modules and packages, not the test framework', () => {
    const cmake = readFileSync(path.resolve(__dirname, '../../src/CMakeLists.txt'), 'utf8');
    const { pkgConfig, packages } = linkedLibraries(cmake);
    expect(pkgConfig).toEqual(expect.arrayContaining(['gtk+-3.0', 'webkit2gtk-4.1', 'libbrotlienc', 'libbrotlidec']));
    expect(packages).toEqual(expect.arrayContaining(['spdlog', 'fmt', 'nlohmann_json', 'CURL', 'OpenSSL']));
    expect(packages).not.toContain('GTest');
    expect(packages).not.toContain('PkgConfig');
  });
});
