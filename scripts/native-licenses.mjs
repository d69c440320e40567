#!/usr/bin/env node
// Prints, as JSON, the C and C++ libraries the program contains with their Debian copyright
// texts: the libraries the host links (read from src/CMakeLists.txt: its pkg_check_modules
// modules and required find_package packages, GTest aside) and the run-time that Emscripten
// compiles into the engine module. Each is traced to the Debian package that provides it.
// Usage: node scripts/native-licenses.mjs [repo root]   -> [{name, version, repository, license, licenseText}]
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, realpathSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = process.argv[2] ?? path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

function run(cmd, args) {
  try {
    return execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } catch {
    return null;
  }
}

// CMake's own find modules name no file of the library; their pkg-config modules do.
const FIND_MODULE_PKG_CONFIG = { CURL: 'libcurl', OpenSSL: 'openssl', ZLIB: 'zlib' };
const NOT_SHIPPED = new Set(['PkgConfig', 'GTest', 'benchmark']);

export function linkedLibraries(cmakeText) {
  const pkgConfig = [];
  const packages = [];
  for (const m of cmakeText.matchAll(/pkg_check_modules\(\s*\w+\s+([^)]*)\)/g)) {
    for (const word of m[1].split(/\s+/)) {
      if (word && !/^[A-Z_]+$/.test(word)) pkgConfig.push(word);
    }
  }
  for (const m of cmakeText.matchAll(/find_package\(\s*(\w+)([^)]*)\)/g)) {
    if (!NOT_SHIPPED.has(m[1]) && /\bREQUIRED\b/.test(m[2])) packages.push(m[1]);
  }
  return { pkgConfig, packages };
}

function owner(file) {
  const out = run('dpkg-query', ['-S', file]);
  if (!out) return null;
  return out.split('\n')[0].split(':')[0].split(',')[0].trim();
}

function fileOfPkgConfig(module) {
  const dir = run('pkg-config', ['--variable=pcfiledir', module]);
  return dir ? path.join(dir, `${module}.pc`) : null;
}

function packageOfCMakePackage(name) {
  if (FIND_MODULE_PKG_CONFIG[name]) {
    const pc = fileOfPkgConfig(FIND_MODULE_PKG_CONFIG[name]);
    return pc ? owner(pc) : null;
  }
  // A config-file package: <name>Config.cmake or <name>-config.cmake in a cmake/<name> folder.
  return owner(`*/cmake/${name}/*`);
}

function field(pkg, format) {
  return run('dpkg-query', ['-W', `-f=${format}`, pkg]);
}

function copyright(pkg) {
  const file = `/usr/share/doc/${pkg}/copyright`;
  return existsSync(file) ? readFileSync(file, 'utf8') : null;
}

// Machine-readable copyright files name the upstream source and the licences.
function headerField(text, name) {
  const m = text?.match(new RegExp(`^${name}:\\s*(.+)$`, 'mi'));
  return m ? m[1].trim() : null;
}

function licensesOf(text) {
  if (!text) return null;
  const found = new Set();
  for (const m of text.matchAll(/^License:\s*(.+)$/gim)) found.add(m[1].trim());
  return found.size ? [...found].join(', ') : null;
}

function record(pkg) {
  const text = copyright(pkg);
  const source = field(pkg, '${source:Package}') || pkg;
  const version = field(pkg, '${source:Upstream-Version}') || field(pkg, '${Version}') || '';
  const homepage = field(pkg, '${Homepage}') || null;
  const upstream = headerField(text, 'Source');
  const repository = [upstream, homepage].find((u) => u && /^https?:\/\//.test(u)) ?? null;
  return { name: source, version, repository, license: licensesOf(text), licenseText: text, debianPackage: pkg };
}

export function nativeLicenses(repoRoot = root) {
  if (!run('dpkg-query', ['--version'])) return [];
  const cmake = readFileSync(path.join(repoRoot, 'src', 'CMakeLists.txt'), 'utf8');
  const { pkgConfig, packages } = linkedLibraries(cmake);
  const debs = new Set();
  for (const module of pkgConfig) {
    const pc = fileOfPkgConfig(module);
    const pkg = pc && owner(pc);
    if (pkg) debs.add(pkg);
    else console.warn(`licences: no Debian package found for pkg-config module ${module}`);
  }
  for (const name of packages) {
    const pkg = packageOfCMakePackage(name);
    if (pkg) debs.add(pkg);
    else console.warn(`licences: no Debian package found for CMake package ${name}`);
  }
  // The engine module carries Emscripten's C and C++ run-time.
  const emcc = run('sh', ['-c', 'command -v emcc']);
  if (emcc) {
    const pkg = owner(realpathSync(emcc));
    if (pkg) debs.add(pkg);
  }
  const bySource = new Map();
  for (const pkg of debs) {
    const r = record(pkg);
    if (!bySource.has(r.name)) bySource.set(r.name, r);
  }
  return [...bySource.values()].sort((a, b) => a.name.localeCompare(b.name));
}

if (process.argv[1] && realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
  process.stdout.write(`${JSON.stringify(nativeLicenses(), null, 2)}\n`);
}
