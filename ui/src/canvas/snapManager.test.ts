import { describe, expect, it } from 'vitest';
import type { Point } from '@/engine';
import { EditState, EditStateKind as K } from '@/state/editState';
import type { SegmentRecord } from '@/state/records';
import { DEFAULT_SETTINGS } from '@/state/settings';
import { needlePoint, punchPoint } from '@/testing/programRecords';
import { nearestGridCorner, SnapManager, type SnapTargetPoint } from './snapManager';
import type { SnapEdgeContext, SnapEdgeLine, SnapGridSettings, SnapKind, SnapSettings } from './snapTypes';

const SNAP: SnapSettings = DEFAULT_SETTINGS.snapSettings;
const GRID: SnapGridSettings = { visible: true, marginX: 100, marginY: 100 };

const segment = (fromX: number, fromY: number, toX: number, toY: number): SegmentRecord => ({ fromX, fromY, toX, toY });

function manager(state: K = K.INPUT): { snap: SnapManager; edit: EditState } {
  const edit = new EditState();
  edit.setState(state);
  return { snap: new SnapManager(edit), edit };
}

const move = (x: number, y: number, ctrlKey = false) => ({ localX: x, localY: y, rawEvent: { ctrlKey } });

describe('snap targets', () => {
  // Needle points A (250, 250) and B (270, 250), a punch point at (250, 350), the start point at
  // (450, 250), a stitch line y = 550 and a feed line y = 650 from x 520 to 580, a zero-length
  // stitch at (850, 550); grid corners every 100 units.
  const targets: SnapTargetPoint[] = [
    needlePoint(0, 0, 250, 250),
    needlePoint(0, 1, 270, 250),
    punchPoint(0, 0, 250, 350),
    { x: 450, y: 250 },
  ];
  const { snap } = manager();
  snap.registerSnapTargets(targets);
  snap.registerStitchSegments([segment(520, 550, 580, 550), segment(850, 550, 850, 550)]);
  snap.registerFeedSegments([segment(520, 650, 580, 650)]);

  interface Row {
    pointer: Point;
    scale?: number;
    settings?: Partial<SnapSettings>;
    grid?: Partial<SnapGridSettings>;
    kind: SnapKind;
    point?: Point;
  }
  it.each<[string, Row]>([
    ['a needle point', { pointer: { x: 252, y: 251 }, kind: 'needlePoint', point: { x: 250, y: 250 } }],
    [
      'halfway between two needle points: the one listed first',
      { pointer: { x: 260, y: 250 }, kind: 'needlePoint', point: { x: 250, y: 250 } },
    ],
    ['a punch point', { pointer: { x: 251, y: 352 }, kind: 'punchPoint', point: { x: 250, y: 350 } }],
    ['the start point', { pointer: { x: 452, y: 251 }, kind: 'sewStartPoint', point: { x: 450, y: 250 } }],
    ['a stitch line', { pointer: { x: 550, y: 554 }, kind: 'stitchLine', point: { x: 550, y: 550 } }],
    ['a feed line', { pointer: { x: 550, y: 647 }, kind: 'feedLine', point: { x: 550, y: 650 } }],
    ['past a line end: its end', { pointer: { x: 585, y: 552 }, kind: 'stitchLine', point: { x: 580, y: 550 } }],
    ['a zero-length stitch: its start', { pointer: { x: 853, y: 554 }, kind: 'stitchLine', point: { x: 850, y: 550 } }],
    ['a grid corner', { pointer: { x: 296, y: 305 }, kind: 'grid', point: { x: 300, y: 300 } }],
    [
      '10 pixels at scale 1 are 10 units',
      { pointer: { x: 261, y: 250 }, kind: 'needlePoint', point: { x: 270, y: 250 } },
    ],
    ['nothing within 10 units', { pointer: { x: 250, y: 261 }, kind: 'none' }],
    ['scale 10: 1 unit', { pointer: { x: 251.5, y: 250 }, scale: 10, kind: 'none' }],
    [
      'scale 0.5: 20 units',
      { pointer: { x: 250, y: 269 }, scale: 0.5, kind: 'needlePoint', point: { x: 250, y: 250 } },
    ],
    [
      'scale 0.1: 40 units, not 100',
      { pointer: { x: 250, y: 289 }, scale: 0.1, kind: 'needlePoint', point: { x: 250, y: 250 } },
    ],
    ['scale 0.1: nothing at 41 units', { pointer: { x: 250, y: 291 }, scale: 0.1, kind: 'none' }],
    ['needle points off', { pointer: { x: 252, y: 251 }, settings: { snapToNeedlePoints: false }, kind: 'none' }],
    ['punch points off', { pointer: { x: 251, y: 352 }, settings: { snapToPunchPoints: false }, kind: 'none' }],
    ['start point off', { pointer: { x: 452, y: 251 }, settings: { snapToSewingStartPoint: false }, kind: 'none' }],
    ['stitch lines off', { pointer: { x: 550, y: 554 }, settings: { snapToStitchLines: false }, kind: 'none' }],
    ['feed lines off', { pointer: { x: 550, y: 647 }, settings: { snapToFeedLines: false }, kind: 'none' }],
    ['grid off', { pointer: { x: 296, y: 305 }, settings: { snapToGrid: false }, kind: 'none' }],
    ['grid hidden', { pointer: { x: 296, y: 305 }, grid: { visible: false }, kind: 'none' }],
    ['a grid without a usable margin', { pointer: { x: 1, y: 1 }, grid: { marginX: 0 }, kind: 'none' }],
    ['snapping off', { pointer: { x: 252, y: 251 }, settings: { snap: false }, kind: 'none' }],
  ])('%s', (_, row) => {
    const result = snap.getSnapPoint(
      move(row.pointer.x, row.pointer.y),
      { ...SNAP, ...row.settings },
      { ...GRID, ...row.grid },
      row.scale ?? 1,
    );
    expect(result.snapKind).toBe(row.kind);
    expect(result.isSnapped).toBe(row.kind !== 'none');
    expect(result.point).toEqual(row.point ?? row.pointer);
    expect(result.hideIndicator).toBe(false);
    expect(result.snapEdges).toEqual([]);
  });

  it('holding Control leaves the pointer where it is for that move', () => {
    expect(snap.getSnapPoint(move(252, 251, true), SNAP, GRID, 1).snapKind).toBe('none');
    expect(snap.getSnapPoint(move(252, 251, false), SNAP, GRID, 1).snapKind).toBe('needlePoint');
  });

  it.each<[K, boolean]>([
    [K.SELECT, false],
    [K.PAN, false],
    [K.PREVIEW, false],
    [K.INPUT, true],
    [K.NEEDLE_POINT_MOVE, true],
    [K.OUTLINE_MOVE, true],
    [K.NEEDLE_POINT_ADD, true],
    [K.SELECT_RECTANGLE, true],
  ])('in the edit state %s snapping is %s', (state, snaps) => {
    const m = manager(state);
    m.snap.registerSnapTargets(targets);
    expect(m.snap.getSnapPoint(move(252, 251), SNAP, GRID, 1).isSnapped).toBe(snaps);
  });

  it('a cleared manager snaps to nothing but the grid', () => {
    const m = manager();
    m.snap.registerSnapTargets(targets);
    m.snap.registerStitchSegments([segment(500, 500, 600, 500)]);
    m.snap.clear();
    expect(m.snap.getSnapPoint(move(252, 251), SNAP, GRID, 1).snapKind).toBe('none');
    expect(m.snap.getSnapPoint(move(550, 504), SNAP, GRID, 1).snapKind).toBe('none');
    expect(m.snap.getSnapPoint(move(302, 298), SNAP, GRID, 1).snapKind).toBe('grid');
  });

  it('a pointer without finite coordinates does not snap', () => {
    expect(snap.getSnapPoint(move(NaN, 250), SNAP, GRID, 1).snapKind).toBe('none');
  });
});

describe('priorities', () => {
  function scene(points: SnapTargetPoint[], stitches: SegmentRecord[] = []) {
    const { snap } = manager();
    snap.registerSnapTargets(points);
    snap.registerStitchSegments(stitches);
    return snap;
  }

  it.each<[string, Point, SnapKind]>([
    ['a needle point nearer than the grid corner wins', { x: 302, y: 301 }, 'needlePoint'],
    ['a grid corner nearer than the needle point wins', { x: 301, y: 300 }, 'grid'],
    ['equal distances: the grid, taken first', { x: 301.5, y: 300 }, 'grid'],
    ['a distance smaller by no more than 0.000001 does not win', { x: 301.5000004, y: 300 }, 'grid'],
  ])('%s', (_, p, kind) => {
    const snap = scene([needlePoint(0, 0, 303, 300)]);
    expect(snap.getSnapPoint(move(p.x, p.y), SNAP, GRID, 1).snapKind).toBe(kind);
  });

  it('a point wins over a line that passes nearer', () => {
    const snap = scene([needlePoint(0, 0, 155, 150)], [segment(100, 150, 200, 150)]);
    expect(snap.getSnapPoint(move(150, 150), SNAP, GRID, 1)).toMatchObject({
      snapKind: 'needlePoint',
      point: { x: 155, y: 150 },
    });
  });

  it('between a stitch line and a feed line the nearer wins', () => {
    const { snap } = manager();
    snap.registerStitchSegments([segment(100, 150, 200, 150)]);
    snap.registerFeedSegments([segment(100, 155, 200, 155)]);
    expect(snap.getSnapPoint(move(150, 151), SNAP, GRID, 1).snapKind).toBe('stitchLine');
    expect(snap.getSnapPoint(move(150, 154), SNAP, GRID, 1).snapKind).toBe('feedLine');
  });

  it("an outline's edge within 10 pixels wins over a needle point even closer", () => {
    const snap = scene([needlePoint(0, 0, 150, 50)]);
    snap.registerSnapEdgeLines([{ axis: 'x', value: 1000, id: 'outline-1', rangeMin: 0, rangeMax: 100 }]);
    // The dragged outline's right side is at x = 994 while the pointer is at (151, 50).
    const context: SnapEdgeContext = {
      objectEdges: [{ axis: 'y', start: { x: 994, y: 0 }, end: { x: 994, y: 100 } }],
      excludeIds: ['outline-0'],
    };
    const result = snap.getSnapPoint(move(151, 50), SNAP, GRID, 1, context);
    expect(result).toMatchObject({ isSnapped: true, snapKind: 'objectEdge', point: { x: 157, y: 50 } });
    // Without edge snapping the needle point takes it.
    expect(snap.getSnapPoint(move(151, 50), { ...SNAP, snapToEdges: false }, GRID, 1, context).snapKind).toBe(
      'needlePoint',
    );
  });
});

describe('grid corners', () => {
  it.each<[string, Point, Point | null]>([
    ['the nearest corner', { x: 92, y: 3 }, { x: 100, y: 0 }],
    ['negative coordinates', { x: -92, y: -3 }, { x: -100, y: 0 }],
    ['the cell centre is too far', { x: 50, y: 50 }, null],
    ['on a corner', { x: 200, y: 100 }, { x: 200, y: 100 }],
    // All four corners at the same distance: (x0, y1) comes first.
    ['equal distances: the upper left', { x: 50, y: 50 }, { x: 0, y: 100 }],
  ])('%s', (name, p, expected) => {
    const r = name.startsWith('equal') ? 100 : 10;
    expect(nearestGridCorner(p, 100, 100, r)).toEqual(expected);
  });

  it('uses the two margins', () => {
    expect(nearestGridCorner({ x: 48, y: 198 }, 50, 200, 5)).toEqual({ x: 50, y: 200 });
  });
});

describe('edge snapping', () => {
  // Outline 1's box spans 1000..1200 in x and 500..700 in y; outline 0 is being dragged.
  const lines: SnapEdgeLine[] = [
    { axis: 'x', value: 1000, id: 'outline-1', rangeMin: 500, rangeMax: 700 },
    { axis: 'x', value: 1200, id: 'outline-1', rangeMin: 500, rangeMax: 700 },
    { axis: 'y', value: 700, id: 'outline-1', rangeMin: 1000, rangeMax: 1200 },
    { axis: 'y', value: 500, id: 'outline-1', rangeMin: 1000, rangeMax: 1200 },
    // The dragged outline's own lines, left where the read-back found it.
    { axis: 'x', value: 997, id: 'outline-0', rangeMin: 0, rangeMax: 100 },
    { axis: 'y', value: 696, id: 'outline-0', rangeMin: 0, rangeMax: 100 },
  ];
  /** The dragged box from (x0, y0) to (x1, y1) as its four sides. */
  const box = (x0: number, y0: number, x1: number, y1: number): SnapEdgeContext => ({
    objectEdges: [
      { axis: 'x', start: { x: x0, y: y1 }, end: { x: x1, y: y1 } },
      { axis: 'x', start: { x: x0, y: y0 }, end: { x: x1, y: y0 } },
      { axis: 'y', start: { x: x0, y: y0 }, end: { x: x0, y: y1 } },
      { axis: 'y', start: { x: x1, y: y0 }, end: { x: x1, y: y1 } },
    ],
    excludeIds: ['outline-0'],
  });
  const noGrid = { ...SNAP, snapToGrid: false };

  function snapWith(state: K = K.OUTLINE_MOVE) {
    const m = manager(state);
    m.snap.registerSnapEdgeLines(lines);
    return m.snap;
  }

  it("moves the dragged box's right side onto the other outline's left side, and shows both", () => {
    // Right side at x = 994 (6 short of 1000); the box's y range 30..130 meets no horizontal line.
    const result = snapWith().getSnapPoint(move(10, 20), noGrid, GRID, 1, box(894, 30, 994, 130));
    expect(result).toEqual({
      isSnapped: true,
      hideIndicator: false,
      snapKind: 'objectEdge',
      point: { x: 16, y: 20 },
      snapEdges: [
        { start: { x: 1000, y: 30 }, end: { x: 1000, y: 130 } },
        { start: { x: 1000, y: 500 }, end: { x: 1000, y: 700 } },
      ],
    });
  });

  it('corrects both ways at once, each edge shifted by the other correction', () => {
    // Left side 1203 (3 past 1200), top 692 (8 below 700).
    const result = snapWith().getSnapPoint(move(0, 0), noGrid, GRID, 1, box(1203, 600, 1303, 692));
    expect(result.point).toEqual({ x: -3, y: 8 });
    expect(result.snapEdges).toEqual([
      { start: { x: 1200, y: 608 }, end: { x: 1200, y: 700 } },
      { start: { x: 1200, y: 500 }, end: { x: 1200, y: 700 } },
      { start: { x: 1200, y: 700 }, end: { x: 1300, y: 700 } },
      { start: { x: 1000, y: 700 }, end: { x: 1200, y: 700 } },
    ]);
  });

  it("the dragged object's own edge lines never attract it", () => {
    // Its own line at 997 is nearer than outline 1's at 1000, and alone within reach of x = 988.
    const snap = snapWith();
    expect(snap.getSnapPoint(move(0, 0), noGrid, GRID, 1, box(888, 30, 995, 130)).point).toEqual({ x: 5, y: 0 });
    expect(snap.getSnapPoint(move(0, 0), noGrid, GRID, 1, box(888, 30, 988, 130)).snapKind).toBe('none');
  });

  it('grid lines attract edges when the grid snaps, and win equal moves over edge lines', () => {
    const snap = snapWith();
    // Right side at 803: the grid line 800 (the left side at 720 is 20 from any).
    expect(snap.getSnapPoint(move(0, 0), SNAP, GRID, 1, box(720, 30, 803, 130))).toMatchObject({
      point: { x: -3, y: 0 },
      snapEdges: [{ start: { x: 800, y: 30 }, end: { x: 800, y: 130 } }],
    });
    // Right side at 1000 with the grid at 1000 too: the grid line, so no edge line is shown.
    expect(snap.getSnapPoint(move(0, 0), SNAP, GRID, 1, box(920, 30, 1000, 130)).snapEdges).toEqual([
      { start: { x: 1000, y: 30 }, end: { x: 1000, y: 130 } },
    ]);
    expect(snap.getSnapPoint(move(0, 0), noGrid, GRID, 1, box(720, 30, 803, 130)).snapKind).toBe('none');
    expect(snap.getSnapPoint(move(0, 0), SNAP, { ...GRID, visible: false }, 1, box(720, 30, 803, 130)).snapKind).toBe(
      'none',
    );
  });

  it('among the edges the smallest move wins; a move of exactly the radius counts', () => {
    const snap = snapWith();
    const vertical = (x: number) => ({ axis: 'y' as const, start: { x, y: 30 }, end: { x, y: 40 } });
    // 990 is 7 from the line at 997 (not excluded here), 1196 is 4 from 1200.
    const two: SnapEdgeContext = { objectEdges: [vertical(990), vertical(1196)], excludeIds: [] };
    expect(snap.getSnapPoint(move(0, 0), noGrid, GRID, 1, two).point).toEqual({ x: 4, y: 0 });
    const one: SnapEdgeContext = { objectEdges: [vertical(990)], excludeIds: ['outline-0'] };
    expect(snap.getSnapPoint(move(0, 0), noGrid, GRID, 1, one).point).toEqual({ x: 10, y: 0 });
  });

  it('lines on one value: the one registered first is shown', () => {
    const m = manager(K.OUTLINE_MOVE);
    m.snap.registerSnapEdgeLines([
      { axis: 'x', value: 1000, id: 'outline-2', rangeMin: 0, rangeMax: 10 },
      { axis: 'x', value: 1000, id: 'image-left', rangeMin: -50, rangeMax: 50 },
    ]);
    const result = m.snap.getSnapPoint(move(0, 0), noGrid, GRID, 1, box(900, 30, 995, 130));
    expect(result.snapEdges[1]).toEqual({ start: { x: 1000, y: 0 }, end: { x: 1000, y: 10 } });
  });

  it.each<[K, boolean]>([
    [K.OUTLINE_MOVE, false],
    [K.IMAGE_MOVE, false],
    [K.OUTLINE_SCALE, true],
    [K.IMAGE_SCALE, true],
  ])('in the edit state %s the indicator is hidden: %s', (state, hidden) => {
    const result = snapWith(state).getSnapPoint(move(10, 20), noGrid, GRID, 1, box(894, 30, 994, 130));
    expect(result.snapKind).toBe('objectEdge');
    expect(result.hideIndicator).toBe(hidden);
  });

  it('no context, an empty one or edge snapping off: no edge snap', () => {
    const snap = snapWith();
    const far = move(5000, 5000);
    expect(snap.getSnapPoint(far, noGrid, GRID, 1).snapKind).toBe('none');
    expect(snap.getSnapPoint(far, noGrid, GRID, 1, { objectEdges: [], excludeIds: [] }).snapKind).toBe('none');
    expect(
      snap.getSnapPoint(move(10, 20), { ...noGrid, snapToEdges: false }, GRID, 1, box(894, 30, 994, 130)).snapKind,
    ).toBe('none');
  });
});
