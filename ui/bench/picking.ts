// Picking benchmark: the needle point under the pointer among 100,000, a rectangle selection of
// 10,000 of them, and the rebuild of every index at a read-back; flatbush (which the page uses)
// against rbush for the same work, each as a plain tree and over the leaf runs that the page
// packs, then the page's own modules. Runs in Node and in the browser
// (no Node API here); `run-picking.mjs` drives both.
import Flatbush from 'flatbush';
import RBush from 'rbush';
import type { Point } from '@/engine';
import { EditState, EditStateKind } from '@/state/editState';
import type { NeedlePointRecord, OutlineRecord, PunchPointRecord, SegmentRecord } from '@/state/records';
import { needlePoint, outline, punchPoint } from '@/testing/programRecords';
import { SnapManager } from '@/canvas/snapManager';
import type { SnapEdgeLine, SnapSettings } from '@/canvas/snapTypes';
import { SpatialIndex } from '@/canvas/spatialIndex';
import { leafRuns } from '@/canvas/rtreeIndex';

// ------------------------------------------------------------------------------ the program

/** 1,000 outlines of 100 needle points, each a spiral inside its own 400-unit cell of a 40 x 25 grid. */
const OUTLINES = 1000;
const POINTS_PER_OUTLINE = 100;
const PUNCH_PER_OUTLINE = 10;
const COLUMNS = 40;
const CELL = 400;
/** The needle-point size in pixels, the pick radius at scale 1. */
const PICK_RADIUS = 20;

interface Program {
  outlines: OutlineRecord[];
  needlePoints: NeedlePointRecord[];
  punchPoints: PunchPointRecord[];
  sewStartPoint: Point;
  stitchSegments: SegmentRecord[];
  feedSegments: SegmentRecord[];
}

function makeProgram(): Program {
  const outlines: OutlineRecord[] = [];
  const sewStartPoint = { x: -9000, y: -6000 };
  // The flat needle list starts at the start point.
  const needlePoints: NeedlePointRecord[] = [needlePoint(-1, 0, sewStartPoint.x, sewStartPoint.y)];
  for (let o = 0; o < OUTLINES; o++) {
    const cx = (o % COLUMNS) * CELL - 8000 + CELL / 2;
    const cy = Math.floor(o / COLUMNS) * CELL - 5000 + CELL / 2;
    const points: [number, number][] = [];
    for (let k = 0; k < POINTS_PER_OUTLINE; k++) {
      const r = 30 + k * 1.5;
      const a = k * 0.37;
      points.push([Math.round(cx + r * Math.cos(a)), Math.round(cy + r * Math.sin(a))]);
    }
    const record = outline(o, points);
    record.punchPoints = points
      .filter((_, k) => k % (POINTS_PER_OUTLINE / PUNCH_PER_OUTLINE) === 0)
      .map(([x, y], k) => punchPoint(o, k, x, y));
    record.needlePoints[0].isFeed = true;
    outlines.push(record);
    needlePoints.push(...record.needlePoints);
  }
  const stitchSegments: SegmentRecord[] = [];
  const feedSegments: SegmentRecord[] = [];
  for (let i = 1; i < needlePoints.length; i++) {
    const a = needlePoints[i - 1];
    const b = needlePoints[i];
    (b.isFeed ? feedSegments : stitchSegments).push({ fromX: a.x, fromY: a.y, toX: b.x, toY: b.y });
  }
  return {
    outlines,
    needlePoints,
    punchPoints: outlines.flatMap((o) => o.punchPoints),
    sewStartPoint,
    stitchSegments,
    feedSegments,
  };
}

/** The rectangle over 10 x 10 cells: exactly 10,000 needle points. */
const SELECTION = { minX: -8000 + 5 * CELL, minY: -5000 + 5 * CELL, maxX: -8000 + 15 * CELL, maxY: -5000 + 15 * CELL };

/** Pointer positions near needle points, from a fixed pseudo-random sequence. */
function pointers(program: Program, count: number): Point[] {
  let s = 12345;
  const rnd = () => (s = (s * 16807) % 2147483647) / 2147483647;
  const n = program.needlePoints.length;
  return Array.from({ length: count }, () => {
    const p = program.needlePoints[Math.floor(rnd() * n)];
    return { x: p.x + (rnd() - 0.5) * 16, y: p.y + (rnd() - 0.5) * 16 };
  });
}

/** The snap points of the read-back: every needle point, every punch point and the start point. */
function snapTargets(program: Program): Point[] {
  return (program.needlePoints as Point[]).concat(program.punchPoints, [program.sewStartPoint]);
}

/** The edge lines of the outline masks, as the read-back registers them. */
function edgeLines(outlines: readonly OutlineRecord[]): SnapEdgeLine[] {
  return outlines.flatMap(({ index, mask }) => {
    const id = `outline-${index}`;
    const [left, right, top, bottom] = [mask.left, mask.right, mask.top, mask.bottom].map(Math.round);
    return [
      { axis: 'x' as const, value: left, id, rangeMin: bottom, rangeMax: top },
      { axis: 'x' as const, value: right, id, rangeMin: bottom, rangeMax: top },
      { axis: 'y' as const, value: top, id, rangeMin: left, rangeMax: right },
      { axis: 'y' as const, value: bottom, id, rangeMin: left, rangeMax: right },
    ];
  });
}

// ------------------------------------------------------------------------------ the two libraries

/** The same work on either R-tree: bulk load boxes, then search a box (indices of the hits). */
interface Library {
  name: string;
  load(boxes: Float64Array): unknown;
  search(tree: unknown, minX: number, minY: number, maxX: number, maxY: number): ArrayLike<number>;
}

const flatbush: Library = {
  name: 'flatbush',
  load(boxes) {
    const n = boxes.length / 4;
    const tree = new Flatbush(Math.max(n, 1));
    for (let o = 0; o < boxes.length; o += 4) tree.add(boxes[o], boxes[o + 1], boxes[o + 2], boxes[o + 3]);
    if (n === 0) tree.add(0, 0, 0, 0);
    tree.finish();
    return tree;
  },
  search: (tree, minX, minY, maxX, maxY) => (tree as Flatbush).search(minX, minY, maxX, maxY),
};

interface RBushItem {
  minX: number;
  minY: number;
  maxX: number;
  maxY: number;
  i: number;
}

const rbush: Library = {
  name: 'rbush',
  load(boxes) {
    const items: RBushItem[] = new Array(boxes.length / 4);
    for (let i = 0, o = 0; o < boxes.length; i++, o += 4) {
      items[i] = { minX: boxes[o], minY: boxes[o + 1], maxX: boxes[o + 2], maxY: boxes[o + 3], i };
    }
    return new RBush<RBushItem>().load(items);
  },
  search: (tree, minX, minY, maxX, maxY) =>
    (tree as RBush<RBushItem>).search({ minX, minY, maxX, maxY }).map((e) => e.i),
};

/** A library's tree over the leaf runs of the boxes, as the page packs them, with the boxes checked one by one. */
function overRuns(lib: Library): Library {
  interface Runs {
    boxes: Float64Array;
    starts: Uint32Array;
    tree: unknown;
  }
  return {
    name: `${lib.name} over leaf runs`,
    load(boxes): Runs {
      const runs = leafRuns(boxes);
      return { boxes, starts: runs.starts, tree: lib.load(runs.boxes) };
    },
    search(runs, minX, minY, maxX, maxY) {
      const { boxes: b, starts, tree } = runs as Runs;
      const found: number[] = [];
      const hits = lib.search(tree, minX, minY, maxX, maxY);
      for (let k = 0; k < hits.length; k++) {
        for (let i = starts[hits[k]], end = starts[hits[k] + 1]; i < end; i++) {
          const o = i * 4;
          if (b[o] <= maxX && b[o + 2] >= minX && b[o + 1] <= maxY && b[o + 3] >= minY) found.push(i);
        }
      }
      return found;
    },
  };
}

function pointBoxes(points: readonly Point[]): Float64Array {
  const boxes = new Float64Array(points.length * 4);
  for (let i = 0, o = 0; i < points.length; i++, o += 4) {
    boxes[o] = boxes[o + 2] = points[i].x;
    boxes[o + 1] = boxes[o + 3] = points[i].y;
  }
  return boxes;
}

function segmentBoxes(segments: readonly SegmentRecord[]): Float64Array {
  const boxes = new Float64Array(segments.length * 4);
  for (let i = 0, o = 0; i < segments.length; i++, o += 4) {
    const s = segments[i];
    boxes[o] = Math.min(s.fromX, s.toX);
    boxes[o + 1] = Math.min(s.fromY, s.toY);
    boxes[o + 2] = Math.max(s.fromX, s.toX);
    boxes[o + 3] = Math.max(s.fromY, s.toY);
  }
  return boxes;
}

/** The nearest needle point within the radius, by a box search and the distances of its hits. */
function pickWith(lib: Library, tree: unknown, xs: Float64Array, ys: Float64Array, p: Point, r: number): number {
  const hits = lib.search(tree, p.x - r, p.y - r, p.x + r, p.y + r);
  let best = -1;
  let bestD = r * r;
  for (let k = 0; k < hits.length; k++) {
    const i = hits[k];
    const d = (xs[i] - p.x) ** 2 + (ys[i] - p.y) ** 2;
    if (d < bestD || (d === bestD && i < best)) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

/** The boxes of the seven trees of one read-back: needle points, punch points, masks, strokes, snap points, stitches, feeds. */
function readBackBoxes(program: Program): Float64Array[] {
  const strokes: SegmentRecord[] = [];
  for (const o of program.outlines) {
    for (let i = 1; i < o.needlePoints.length; i++) {
      const a = o.needlePoints[i - 1];
      const b = o.needlePoints[i];
      strokes.push({ fromX: a.x, fromY: a.y, toX: b.x, toY: b.y });
    }
  }
  const masks = new Float64Array(program.outlines.length * 4);
  program.outlines.forEach(({ mask }, i) => masks.set([mask.left, mask.bottom, mask.right, mask.top], i * 4));
  return [
    pointBoxes(program.needlePoints),
    pointBoxes(program.punchPoints),
    masks,
    segmentBoxes(strokes),
    pointBoxes(snapTargets(program)),
    segmentBoxes(program.stitchSegments),
    segmentBoxes(program.feedSegments),
  ];
}

// ------------------------------------------------------------------------------ timing

/** Milliseconds per call of `fn`: the median over the repetitions of the mean of `inner` calls. */
function timed(fn: (k: number) => void, repetitions: number, inner = 1): { median: number; best: number } {
  for (let k = 0; k < Math.min(3, repetitions); k++) for (let j = 0; j < inner; j++) fn(j);
  const times: number[] = [];
  for (let k = 0; k < repetitions; k++) {
    const t0 = performance.now();
    for (let j = 0; j < inner; j++) fn(j);
    times.push((performance.now() - t0) / inner);
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], best: times[0] };
}

export interface Figure {
  name: string;
  /** Milliseconds per operation (median of the repetitions). */
  ms: number;
  best: number;
  goal?: number;
  /** What the operation found, to show that both sides did the same work. */
  found?: number;
}

export interface PickingBenchmark {
  needlePoints: number;
  libraries: Record<string, Figure[]>;
  page: Figure[];
}

export function runPickingBenchmark(options: { repetitions?: number } = {}): PickingBenchmark {
  const repetitions = options.repetitions ?? 15;
  const program = makeProgram();
  const xs = Float64Array.from(program.needlePoints, (p) => p.x);
  const ys = Float64Array.from(program.needlePoints, (p) => p.y);
  const at = pointers(program, 1000);

  const trees = readBackBoxes(program);
  const libraries: Record<string, Figure[]> = {};
  for (const lib of [flatbush, rbush, overRuns(flatbush), overRuns(rbush)]) {
    const tree = lib.load(pointBoxes(program.needlePoints));
    const pick = timed((j) => pickWith(lib, tree, xs, ys, at[j], PICK_RADIUS), repetitions, at.length);
    const pickFound = at.filter((p) => pickWith(lib, tree, xs, ys, p, PICK_RADIUS) >= 0).length;
    let selected = 0;
    const rect = timed(
      () => {
        selected = lib.search(tree, SELECTION.minX, SELECTION.minY, SELECTION.maxX, SELECTION.maxY).length;
      },
      repetitions,
      20,
    );
    const rebuild = timed(() => trees.map((boxes) => lib.load(boxes)), repetitions);
    const points = timed(() => lib.load(trees[0]), repetitions);
    libraries[lib.name] = [
      {
        name: 'pick the needle point under the pointer',
        ms: pick.median,
        best: pick.best,
        found: pickFound,
      },
      { name: 'rectangle selection (box search)', ms: rect.median, best: rect.best, found: selected },
      { name: 'load the 100,000 needle points', ms: points.median, best: points.best },
      {
        name: `load the ${trees.reduce((n, b) => n + b.length / 4, 0)} boxes of the seven trees of a read-back`,
        ms: rebuild.median,
        best: rebuild.best,
      },
    ];
  }

  // The page's modules (flatbush) as the layers and the controller call them.
  const edit = new EditState();
  edit.setState(EditStateKind.NEEDLE_POINT_MOVE);
  const spatial = new SpatialIndex();
  const snap = new SnapManager(edit);
  const sample = (points: readonly PunchPointRecord[]) => points;
  const readBack = () => {
    spatial.rebuildNeedlePointsIndex(program.needlePoints);
    spatial.rebuildPunchPointsIndex(program.punchPoints);
    spatial.rebuildOutlineMaskIndex(program.outlines);
    spatial.rebuildOutlineStrokeIndex(program.outlines, sample);
    snap.registerSnapTargets(snapTargets(program));
    snap.registerSnapEdgeLines(edgeLines(program.outlines));
    snap.registerStitchSegments(program.stitchSegments);
    snap.registerFeedSegments(program.feedSegments);
  };
  const rebuild = timed(readBack, repetitions);
  readBack();
  const pick = timed((j) => spatial.pickNeedlePoint(PICK_RADIUS, at[j].x, at[j].y), repetitions, 1000);
  const hits = at.filter((p) => spatial.pickNeedlePoint(PICK_RADIUS, p.x, p.y)).length;
  const pickAll = timed((j) => spatial.pickAllNeedlePoints(PICK_RADIUS, at[j].x, at[j].y), repetitions, 1000);
  let selected = 0;
  const rect = timed(
    () => {
      selected = spatial.findNeedlePointsInRect(SELECTION.minX, SELECTION.minY, SELECTION.maxX, SELECTION.maxY).length;
    },
    repetitions,
    20,
  );
  const move = (p: Point) => ({ localX: p.x, localY: p.y, rawEvent: null });
  const settings: SnapSettings = {
    snap: true,
    snapToGrid: true,
    snapToNeedlePoints: true,
    snapToPunchPoints: true,
    snapToSewingStartPoint: true,
    snapToStitchLines: true,
    snapToFeedLines: true,
    snapToEdges: true,
  };
  const grid = { visible: true, marginX: 100, marginY: 100 };
  const snapMove = timed((j) => snap.getSnapPoint(move(at[j]), settings, grid, 1, null), repetitions, 1000);
  const outlinePick = timed((j) => spatial.pickOutline(at[j].x, at[j].y, 10), repetitions, 1000);

  return {
    needlePoints: program.needlePoints.length,
    libraries,
    page: [
      { name: 'pickNeedlePoint', ms: pick.median, best: pick.best, goal: 0.1, found: hits },
      { name: 'pickAllNeedlePoints', ms: pickAll.median, best: pickAll.best, goal: 0.1 },
      {
        name: 'findNeedlePointsInRect (10,000 of 100,000)',
        ms: rect.median,
        best: rect.best,
        goal: 5,
        found: selected,
      },
      { name: 'pickOutline', ms: outlinePick.median, best: outlinePick.best },
      { name: 'getSnapPoint (every target kind on)', ms: snapMove.median, best: snapMove.best },
      { name: 'read-back: rebuild every index', ms: rebuild.median, best: rebuild.best, goal: 20 },
    ],
  };
}
