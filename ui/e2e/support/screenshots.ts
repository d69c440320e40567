// Screenshots of the page compared with the stored pictures of ui/e2e/browser/__screenshots__,
// with a tolerance for antialiasing and the software renderer's rounding. VELMORA_UPDATE_SCREENSHOTS=1
// stores the current picture instead (review it before committing).
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import pixelmatch from 'pixelmatch';
import { PNG } from 'pngjs';
import { UI_DIR } from './paths';

const DIR = path.join(UI_DIR, 'e2e', 'browser', '__screenshots__');
const OUT = path.join(UI_DIR, 'test-results', 'screenshots');

export function decodePng(buffer: Buffer): PNG {
  return PNG.sync.read(buffer);
}

/** The colour at a pixel as "#rrggbb". */
export function pixelAt(png: PNG, x: number, y: number): string {
  const i = (png.width * Math.round(y) + Math.round(x)) * 4;
  return `#${[0, 1, 2].map((k) => png.data[i + k].toString(16).padStart(2, '0')).join('')}`;
}

/**
 * The share of pixels (0 to 1) that differ from the stored picture `name`; on a difference the
 * current picture and the difference are written under ui/test-results/screenshots/.
 */
export function screenshotDifference(buffer: Buffer, name: string): number {
  const file = path.join(DIR, `${name}.png`);
  if (process.env.VELMORA_UPDATE_SCREENSHOTS === '1') {
    mkdirSync(DIR, { recursive: true });
    writeFileSync(file, buffer);
    return 0;
  }
  if (!existsSync(file)) throw new Error(`no stored picture ${file}: run with VELMORA_UPDATE_SCREENSHOTS=1`);
  const expected = decodePng(readFileSync(file));
  const actual = decodePng(buffer);
  if (expected.width !== actual.width || expected.height !== actual.height) return 1;
  const diff = new PNG({ width: actual.width, height: actual.height });
  const count = pixelmatch(expected.data, actual.data, diff.data, actual.width, actual.height, { threshold: 0.15 });
  if (count > 0) {
    mkdirSync(OUT, { recursive: true });
    writeFileSync(path.join(OUT, `${name}.actual.png`), buffer);
    writeFileSync(path.join(OUT, `${name}.diff.png`), PNG.sync.write(diff));
  }
  return count / (actual.width * actual.height);
}
