// The real-time previews of a point drag: the outlines that hold a dragged point, drawn from the
// positions they had when the drag began with the dragged points displaced. Needle points give
// one polyline per outline (stitches that become too long are marked by the layer); punch points
// give the outline's shape, run by run of equal attributes.
import { EPunchPointAttr, type Point } from '@/engine';
import type { InputPreviewCommand, InputPreviewKind } from '@/canvas/shapes';
import type { TangentPoint } from '@/canvas/types';
import type { NeedlePointRecord, PunchPointRecord } from '@/state/records';

export const needlePointKey = (p: NeedlePointRecord) => `${p.outlineIndex}-${p.needlePointIndex}`;
export const punchPointKey = (p: PunchPointRecord) => `${p.outlineIndex}-${p.punchPointIndex}`;

/** The given points grouped by outline, each group in index order, for the outlines in `outlineIndices`. */
export function groupByOutline<T extends { outlineIndex: number }>(
  points: readonly T[],
  outlineIndices: ReadonlySet<number>,
): T[][] {
  const groups = new Map<number, T[]>();
  for (const p of points) {
    if (!outlineIndices.has(p.outlineIndex)) continue;
    let group = groups.get(p.outlineIndex);
    if (!group) groups.set(p.outlineIndex, (group = []));
    group.push(p);
  }
  return [...groups.keys()].sort((a, b) => a - b).map((k) => groups.get(k)!);
}

/** One "needle-point" polyline per outline of at least two points, the selected points displaced. */
export function needlePointPreview(
  outlines: readonly (readonly NeedlePointRecord[])[],
  selectedKeys: ReadonlySet<string>,
  offset: Point,
  maxPitch: number,
  width: number,
): InputPreviewCommand[] {
  const commands: InputPreviewCommand[] = [];
  for (const points of outlines) {
    if (points.length < 2) continue;
    const moved = points.map((p) =>
      selectedKeys.has(needlePointKey(p)) ? { x: p.x + offset.x, y: p.y + offset.y } : { x: p.x, y: p.y },
    );
    commands.push({ kind: 'needle-point', points: moved, append: true, maxPitch, width });
  }
  return commands;
}

/** The preview kind that draws a run of punch points of the attribute. */
export function previewKindOf(attr: number): InputPreviewKind {
  switch (attr) {
    case EPunchPointAttr.SPLINE:
      return 'spline-with-tangent';
    case EPunchPointAttr.ARC:
      return 'arc';
    case EPunchPointAttr.CIRCLE:
      return 'circle-radius';
    case EPunchPointAttr.CIRCLE3:
      return 'circle-three';
    case EPunchPointAttr.ELLIPSE:
      return 'ellipse-on-move';
    default:
      return 'polyline';
  }
}

const WHOLE_SHAPES: ReadonlySet<number> = new Set([
  EPunchPointAttr.CIRCLE,
  EPunchPointAttr.CIRCLE3,
  EPunchPointAttr.ELLIPSE,
]);

/**
 * The preview of one outline's punch points (index order, attributes and tangents kept): a
 * circle, three-point circle or ellipse as one shape (decided by the second point); any other
 * outline run by run from the second point, each run drawn from the end of the run before it
 * to its own last point, so that consecutive runs share their joint.
 */
export function punchPointShapePreview(points: readonly TangentPoint[], width: number): InputPreviewCommand[] {
  if (points.length < 2) return [];
  const second = points[1].attr ?? EPunchPointAttr.ATTR_NONE;
  if (WHOLE_SHAPES.has(second)) return [{ kind: previewKindOf(second), points: [...points], append: true, width }];
  const commands: InputPreviewCommand[] = [];
  let r = 1;
  while (r < points.length) {
    const attr = points[r].attr ?? EPunchPointAttr.ATTR_NONE;
    let a = r;
    while (a + 1 < points.length && (points[a + 1].attr ?? EPunchPointAttr.ATTR_NONE) === attr) a++;
    commands.push({ kind: previewKindOf(attr), points: points.slice(r - 1, a + 1), append: true, width });
    r = a + 1;
  }
  return commands;
}

/** A punch point as a preview point, displaced by `offset` and with `tangent` when given. */
export function previewPoint(p: PunchPointRecord, offset: Point | null, tangent?: Point): TangentPoint {
  return {
    x: offset ? p.x + offset.x : p.x,
    y: offset ? p.y + offset.y : p.y,
    attr: p.attr,
    tangentX: tangent ? tangent.x : p.tangentX,
    tangentY: tangent ? tangent.y : p.tangentY,
  };
}

/** The preview of outlines whose selected punch points are displaced (tangents unchanged). */
export function punchPointPreview(
  outlines: readonly (readonly PunchPointRecord[])[],
  selectedKeys: ReadonlySet<string>,
  offset: Point,
  width: number,
): InputPreviewCommand[] {
  const commands: InputPreviewCommand[] = [];
  for (const points of outlines) {
    const moved = points.map((p) => previewPoint(p, selectedKeys.has(punchPointKey(p)) ? offset : null));
    commands.push(...punchPointShapePreview(moved, width));
  }
  return commands;
}
