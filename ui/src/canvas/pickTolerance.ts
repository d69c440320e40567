// Pointer tolerances: sizes in screen pixels turned into program units by the current scale
// (screen pixels per unit).
import { LODLevel } from '@/engine/enums';

/** The snap radius in screen pixels. */
export const SNAP_RADIUS_PX = 10;
/** The snap radius never exceeds this many units (2 mm). */
export const SNAP_RADIUS_PULSE_MAX = 40;
/** An outline is picked within this many screen pixels of its stroke. */
export const OUTLINE_PICK_PX = 10;
/** ... and never within less than this many units. */
export const OUTLINE_PICK_MIN = 0.5;

/** A scale that cannot divide (zero, negative, not a number) counts as 1. */
function usable(scale: number): number {
  return scale > 0 && Number.isFinite(scale) ? scale : 1;
}

/** The snap radius in units: 10 pixels, at most 40 units. */
export function snapRadius(scale: number): number {
  return Math.min(SNAP_RADIUS_PX / usable(scale), SNAP_RADIUS_PULSE_MAX);
}

/**
 * The pick radius of a point layer in units: max(1, size) pixels at the detail level, that many
 * units at the lower levels (where points are drawn in units).
 */
export function pointPickRadius(size: number, scale: number, level: LODLevel): number {
  const r = Math.max(1, Number.isFinite(size) ? size : 1);
  return level === LODLevel.DETAIL ? r / usable(scale) : r;
}

/** The outline pick threshold in units: 10 pixels, at least 0.5 unit. */
export function outlinePickThreshold(scale: number): number {
  return Math.max(OUTLINE_PICK_PX / usable(scale), OUTLINE_PICK_MIN);
}
