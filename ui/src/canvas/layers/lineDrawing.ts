// Line drawing shared by the line layers: segments as quads of a width in units, solid or dashed
// with a dash pattern given in units (the pixel pattern divided by the scale).
import { Texture } from 'pixi.js';
import type { SegmentRecord } from '@/state/records';
import { QuadWriter } from '../quads';
import { dashSolidU, dashTexture } from '../textures';

export function solidTexture(): Texture {
  return Texture.WHITE;
}

export { dashTexture };

/** A dash pattern for `dashedSegment`: dash and gap in units. */
export interface Dashes {
  dash: number;
  gap: number;
  period: number;
  solidU: number;
}

export function dashes(dash: number, gap: number): Dashes {
  return { dash, gap, period: dash + gap, solidU: dashSolidU(dash, gap) };
}

/**
 * One dashed line for the texture of `dashTexture(dash, gap)`: whole periods of dash + gap from
 * A, then the rest of the line as one drawn piece, so that every line ends in a drawn piece.
 * At most two quads.
 */
export function dashedSegment(
  writer: QuadWriter,
  ax: number,
  ay: number,
  bx: number,
  by: number,
  hw: number,
  d: Dashes,
): void {
  if (!(d.period > 0) || d.dash <= 0) {
    // No pattern: a dash of 0 draws nothing, a gap of 0 a solid line.
    if (d.dash > 0 || !(d.period > 0)) writer.segment(ax, ay, bx, by, hw, d.solidU, d.solidU);
    return;
  }
  const l = Math.sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
  if (l === 0) return;
  const count = Math.floor(l / d.period);
  const split = count * d.period;
  const t = split / l;
  const mx = ax + (bx - ax) * t;
  const my = ay + (by - ay) * t;
  if (count > 0) writer.segment(ax, ay, mx, my, hw, 0, count);
  if (split < l) writer.segment(mx, my, bx, by, hw, d.solidU, d.solidU);
}

/** Segments packed as ax, ay, bx, by, solid. */
export function writeSolid(writer: QuadWriter, packed: ArrayLike<number>, width: number): void {
  const hw = width / 2;
  writer.reserve(packed.length / 4);
  for (let o = 0; o < packed.length; o += 4)
    writer.segment(packed[o], packed[o + 1], packed[o + 2], packed[o + 3], hw, 0.5, 0.5);
}

/** Segments packed as ax, ay, bx, by, dashed. */
export function writeDashed(writer: QuadWriter, packed: ArrayLike<number>, width: number, d: Dashes): void {
  const hw = width / 2;
  writer.reserve((packed.length / 4) * 2);
  for (let o = 0; o < packed.length; o += 4)
    dashedSegment(writer, packed[o], packed[o + 1], packed[o + 2], packed[o + 3], hw, d);
}

export function writeSolidRecords(writer: QuadWriter, segments: readonly SegmentRecord[], width: number): void {
  const hw = width / 2;
  writer.reserve(segments.length);
  for (let i = 0; i < segments.length; i++) {
    const s = segments[i];
    writer.segment(s.fromX, s.fromY, s.toX, s.toY, hw, 0.5, 0.5);
  }
}

export function writeDashedRecords(
  writer: QuadWriter,
  segments: readonly SegmentRecord[],
  width: number,
  d: Dashes,
): void {
  const hw = width / 2;
  writer.reserve(segments.length * 2);
  for (let i = 0; i < segments.length; i++) {
    const s = segments[i];
    dashedSegment(writer, s.fromX, s.fromY, s.toX, s.toY, hw, d);
  }
}
