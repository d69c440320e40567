// Build-time licence list: the npm packages bundled into the page (found by rollup-plugin-license
// among the modules that really went into the bundle) and the C and C++ libraries of the host
// and the engine (scripts/native-licenses.mjs), written as /licenses.json (the list the licences
// page shows) and /licenses.txt (their licence texts).
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import license from 'rollup-plugin-license';
import type { Plugin } from 'vite';

interface BundledDependency {
  name: string | null;
  version: string | null;
  license: string | null;
  licenseText: string | null;
  noticeText: string | null;
  homepage: string | null;
  repository: string | { url?: string } | null;
}

export interface LicenseEntry {
  name: string;
  version: string;
  repository: string | null;
  license: string | null;
}

interface NativeLicense extends LicenseEntry {
  licenseText: string | null;
}

const here = path.dirname(fileURLToPath(import.meta.url));
const repoRoot = path.resolve(here, '..', '..');

/** A repository field as a browsable https address, or null. */
export function repositoryUrl(repository: BundledDependency['repository'], homepage: string | null): string | null {
  let url = typeof repository === 'string' ? repository : (repository?.url ?? null);
  if (url) {
    const shorthand = url.match(/^(?:github:)?([\w.-]+\/[\w.-]+)$/);
    if (shorthand) url = `https://github.com/${shorthand[1]}`;
    url = url
      .replace(/^git\+/, '')
      .replace(/^git:\/\//, 'https://')
      .replace(/^ssh:\/\/git@/, 'https://')
      .replace(/^git@([^:]+):/, 'https://$1/')
      .replace(/\.git$/, '');
  }
  if (url && /^https?:\/\//.test(url)) return url;
  return homepage && /^https?:\/\//.test(homepage) ? homepage : null;
}

function noticeBlock(name: string, version: string, lic: string | null, text: string | null): string {
  const rule = '='.repeat(78);
  return `${rule}\n${name} ${version}${lic ? ` (${lic})` : ''}\n${rule}\n\n${text?.trim() || 'No licence text was found in the package.'}\n\n`;
}

export function licenses(): Plugin[] {
  let bundled: BundledDependency[] = [];
  const collect = license({
    thirdParty: (dependencies: BundledDependency[]) => {
      bundled = dependencies;
    },
  }) as Plugin;

  const emit: Plugin = {
    name: 'velmora-licenses',
    apply: 'build',
    async generateBundle() {
      const script = pathToFileURL(path.join(repoRoot, 'scripts', 'native-licenses.mjs')).href;
      const { nativeLicenses } = (await import(script)) as { nativeLicenses: (root: string) => NativeLicense[] };
      const native = nativeLicenses(repoRoot);
      const npm = bundled
        .filter((d): d is BundledDependency & { name: string } => !!d.name)
        .sort((a, b) => a.name.localeCompare(b.name));

      const list: LicenseEntry[] = [
        ...npm.map((d) => ({
          name: d.name,
          version: d.version ?? '',
          repository: repositoryUrl(d.repository, d.homepage),
          license: d.license,
        })),
        ...native.map(({ name, version, repository, license: lic }) => ({ name, version, repository, license: lic })),
      ];
      const texts = [
        ...npm.map((d) =>
          noticeBlock(d.name, d.version ?? '', d.license, [d.licenseText, d.noticeText].filter(Boolean).join('\n\n')),
        ),
        ...native.map((n) => noticeBlock(n.name, n.version, n.license, n.licenseText)),
      ];
      this.emitFile({ type: 'asset', fileName: 'licenses.json', source: `${JSON.stringify(list, null, 2)}\n` });
      this.emitFile({ type: 'asset', fileName: 'licenses.txt', source: texts.join('') });
    },
  };
  return [collect, emit];
}
