import { describe, expect, it, vi } from 'vitest';
import { EPunchPointAttr, type Point } from '@/engine';
import {
  dashedLine,
  dashPieces,
  drawShape,
  rubberBandGeometry,
  sampleShape,
  shapeBounds,
  shapePolylines,
  type PathSink,
  type ShapePoint,
} from './shapes';

const A = EPunchPointAttr;
const pt = (x: number, y: number, attr: number = A.LINE): ShapePoint => ({ x, y, attr });

function recorder(): PathSink & { ops: string[] } {
  const ops: string[] = [];
  const r = (n: number) => Math.round(n * 1000) / 1000;
  return {
    ops,
    moveTo: (x, y) => ops.push(`M${r(x)},${r(y)}`),
    lineTo: (x, y) => ops.push(`L${r(x)},${r(y)}`),
  };
}

describe('dashed lines', () => {
  it.each([
    [
      13,
      4,
      2,
      [
        [0, 4],
        [6, 10],
        [12, 13],
      ],
    ],
    [
      12,
      4,
      2,
      [
        [0, 4],
        [6, 10],
      ],
    ],
    [3, 4, 2, [[0, 3]]],
    [0, 4, 2, []],
    [
      5,
      4,
      0,
      [
        [0, 4],
        [4, 5],
      ],
    ],
  ])('length %f with dash %f and gap %f', (length, dash, gap, pieces) => {
    expect(dashPieces(length, dash, gap)).toEqual(pieces);
  });

  it('draws the pieces along the line from A', () => {
    const sink = recorder();
    dashedLine(sink, { x: 0, y: 0 }, { x: 0, y: -13 });
    expect(sink.ops).toEqual(['M0,0', 'L0,-4', 'M0,-6', 'L0,-10', 'M0,-12', 'L0,-13']);
  });
});

describe('shape of an outline from its punch points', () => {
  it('draws nothing for fewer than two points, a polyline for lines', () => {
    const sink = recorder();
    drawShape(sink, [pt(1, 1)]);
    expect(sink.ops).toEqual([]);
    drawShape(sink, [pt(0, 0, A.ATTR_NONE), pt(1, 0), pt(1, 1)]);
    expect(sink.ops).toEqual(['M0,0', 'L1,0', 'L1,1']);
  });

  it('draws a circle about the second point through the first', () => {
    const [line] = shapePolylines([pt(10, 0), pt(0, 0, A.CIRCLE)]);
    for (const p of line) expect(Math.hypot(p.x, p.y)).toBeCloseTo(10);
    expect(line[0].x).toBeCloseTo(10);
  });

  it('draws a line from the first to the third of three collinear circle points', () => {
    expect(shapePolylines([pt(0, 0), pt(5, 5, A.CIRCLE3), pt(10, 10, A.CIRCLE3)])).toEqual([
      [
        { x: 0, y: 0 },
        { x: 10, y: 10 },
      ],
    ]);
  });

  it("asks the engine's spline with step 1, and falls back to the points", () => {
    const spline = vi.fn((points: Point[]) => points.map((p) => ({ x: p.x * 2, y: p.y })));
    const pts = [pt(1, 0), pt(2, 0, A.SPLINE), pt(3, 1, A.SPLINE)];
    expect(shapePolylines(pts, spline)[0][1]).toEqual({ x: 4, y: 0 });
    expect(spline).toHaveBeenCalledWith(
      [
        { x: 1, y: 0 },
        { x: 2, y: 0 },
        { x: 3, y: 1 },
      ],
      1,
    );
    expect(shapePolylines(pts, () => [])[0]).toEqual([
      { x: 1, y: 0 },
      { x: 2, y: 0 },
      { x: 3, y: 1 },
    ]);
    sampleShape(pts, 36, spline);
    expect(spline).toHaveBeenLastCalledWith(expect.anything(), 20);
  });

  it('draws one arc per triple, a collinear triple as a line', () => {
    const lines = shapePolylines([
      pt(10, 0),
      pt(0, 10, A.ARC),
      pt(-10, 0, A.ARC),
      pt(-20, 0, A.ARC),
      pt(-30, 0, A.ARC),
    ]);
    expect(lines).toHaveLength(2);
    expect(lines[0].length).toBeGreaterThan(2);
    expect(lines[1]).toEqual([
      { x: -10, y: 0 },
      { x: -30, y: 0 },
    ]);
  });

  it('samples circles and joined arcs without repeating shared points', () => {
    expect(sampleShape([pt(10, 0), pt(0, 0, A.CIRCLE)], 8)).toHaveLength(9);
    const arcs = sampleShape([pt(10, 0), pt(0, 10, A.ARC), pt(-10, 0, A.ARC), pt(0, -10, A.ARC), pt(10, 0, A.ARC)], 4);
    expect(arcs).toHaveLength(9);
  });

  it('bounds an ellipse by its larger semi-axis and a circle by its box', () => {
    expect(shapeBounds([pt(30, 0), pt(0, 0, A.ELLIPSE), pt(0, 10, A.ELLIPSE)])).toEqual({
      minX: -30,
      maxX: 30,
      minY: -30,
      maxY: 30,
    });
    expect(shapeBounds([pt(15, 10), pt(10, 10, A.CIRCLE)])).toEqual({ minX: 5, maxX: 15, minY: 5, maxY: 15 });
    expect(shapeBounds([])).toBeNull();
  });
});

describe('rubber band', () => {
  const options = { feedDash: 4, feedGap: 2 };

  it('draws three collinear points of "circle-three" as a line from the first to the third', () => {
    const g = rubberBandGeometry({ kind: 'circle-three', points: [pt(0, 0), pt(1, 1), pt(2, 2)] }, options);
    expect(g.solid).toEqual([
      [
        { x: 0, y: 0 },
        { x: 2, y: 2 },
      ],
    ]);
  });

  it('dashes the steps of a stitch preview beyond the maximum pitch', () => {
    const g = rubberBandGeometry(
      { kind: 'needle-point', points: [pt(0, 0), pt(10, 0), pt(40, 0)], maxPitch: 20 },
      options,
    );
    expect(g.solid).toHaveLength(1);
    expect(g.dashed).toEqual([
      [
        { x: 10, y: 0 },
        { x: 40, y: 0 },
      ],
    ]);
  });

  it("builds a rectangle from one side and the third point's distance", () => {
    const g = rubberBandGeometry({ kind: 'rect', points: [pt(0, 0), pt(10, 0), pt(3, 5)] }, options);
    expect(g.solid[0]).toEqual([
      { x: 0, y: 0 },
      { x: 10, y: 0 },
      { x: 10, y: 5 },
      { x: 0, y: 5 },
      { x: 0, y: 0 },
    ]);
  });

  it('ends an even number of arc points with a line to the last point', () => {
    const g = rubberBandGeometry({ kind: 'arc', points: [pt(10, 0), pt(0, 10), pt(-10, 0), pt(-10, -20)] }, options);
    expect(g.solid).toHaveLength(2);
    expect(g.solid[1]).toEqual([
      { x: -10, y: 0 },
      { x: -10, y: -20 },
    ]);
  });

  it('draws a semicircle counter-clockwise from the second point to the first', () => {
    const g = rubberBandGeometry({ kind: 'semi-circle', points: [pt(10, 0), pt(-10, 0)] }, options);
    const arc = g.solid[0];
    expect(arc[0].x).toBeCloseTo(-10);
    expect(arc[arc.length - 1].x).toBeCloseTo(10);
    // Counter-clockwise from the left through the bottom.
    expect(arc[Math.floor(arc.length / 2)].y).toBeCloseTo(-10);
  });

  it('draws the two ellipse inputs about their own centres', () => {
    const onInput = rubberBandGeometry(
      { kind: 'ellipse-on-input', points: [pt(-10, 0), pt(10, 0), pt(0, 4)] },
      options,
    );
    const xs = onInput.solid[0].map((p) => p.x);
    const ys = onInput.solid[0].map((p) => p.y);
    expect(Math.max(...xs)).toBeCloseTo(10);
    expect(Math.max(...ys)).toBeCloseTo(4);
    const onMove = rubberBandGeometry({ kind: 'ellipse-on-move', points: [pt(20, 0), pt(10, 0), pt(10, 7)] }, options);
    expect(Math.max(...onMove.solid[0].map((p) => p.x))).toBeCloseTo(20);
    expect(Math.min(...onMove.solid[0].map((p) => p.y))).toBeCloseTo(-7);
  });
});
