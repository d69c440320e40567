// Line drawing shared by the line layers: segments as quads of a width in units, solid or dashed
// with a dash pattern of screen pixels.
import { Texture } from 'pixi.js';
import type { SegmentRecord } from '@/state/records';
import { QuadWriter } from '../quads';
import { dashSolidU, dashTexture } from '../textures';

/** Segments packed as fromX, fromY, toX, toY. */
export function packSegments(segments: readonly SegmentRecord[]): Float64Array<ArrayBuffer> {
  const out = new Float64Array(segments.length * 4);
  for (let i = 0, o = 0; i < segments.length; i++, o += 4) {
    const s = segments[i];
    out[o] = s.fromX;
    out[o + 1] = s.fromY;
    out[o + 2] = s.toX;
    out[o + 3] = s.toY;
  }
  return out;
}

export function writeSolid(writer: QuadWriter, packed: ArrayLike<number>, width: number, u = 0.5): void {
  const hw = width / 2;
  writer.reserve(packed.length / 4);
  for (let o = 0; o < packed.length; o += 4)
    writer.segment(packed[o], packed[o + 1], packed[o + 2], packed[o + 3], hw, u, u);
}

/**
 * Dashed segments for the texture of `dashTexture(dash, gap)`: whole periods of dash + gap
 * (units) from each start, then the rest of the segment as one drawn piece, so that every line
 * ends in a drawn piece.
 */
export function writeDashed(
  writer: QuadWriter,
  packed: ArrayLike<number>,
  width: number,
  dash: number,
  gap: number,
): void {
  const hw = width / 2;
  const period = dash + gap;
  const solidU = dashSolidU(dash, gap);
  writer.reserve((packed.length / 4) * 2);
  for (let o = 0; o < packed.length; o += 4) {
    const ax = packed[o];
    const ay = packed[o + 1];
    const bx = packed[o + 2];
    const by = packed[o + 3];
    const l = Math.hypot(bx - ax, by - ay);
    if (l === 0) continue;
    if (!(period > 0) || dash <= 0) {
      if (dash > 0 || period <= 0) writer.segment(ax, ay, bx, by, hw, solidU, solidU);
      continue;
    }
    const count = Math.floor(l / period);
    const split = count * period;
    const mx = ax + ((bx - ax) * split) / l;
    const my = ay + ((by - ay) * split) / l;
    if (count > 0) writer.segment(ax, ay, mx, my, hw, 0, count);
    if (split < l) writer.segment(mx, my, bx, by, hw, solidU, solidU);
  }
}

export function solidTexture(): Texture {
  return Texture.WHITE;
}

export { dashTexture };
