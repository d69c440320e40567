// @vitest-environment happy-dom
import { Texture, type Graphics, type Mesh } from 'pixi.js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EPunchPointAttr, ESubType, LODLevel, type Point } from '@/engine';
import { TOLVANE_THEME, VELMORA_THEME, type CanvasColors, type CanvasTheme } from '@/state/canvasThemes';
import { defaultViewSettings } from '@/state/editorChannels';
import { defaultSettings } from '@/state/settings';
import { needlePoint, outline, punchPoint } from '@/testing/programRecords';
import { CanvasEvents, createCanvasEventBus } from './canvasEventBus';
import { CanvasManager, type CanvasManagerOptions } from './CanvasManager';
import { measurementText } from './layers/MeasurementGraphics';
import { snapIndicatorShape } from './layers/SnapIndicatorGraphics';
import { splineHandleGeometry } from './layers/SplineHandleGraphics';
import { meshPositions } from './quads';
import type { SnapKind, SnapResult } from './snapTypes';
import { parseColor } from './textures';

// The test document draws no canvases: the textures drawn on one are stood in for.
vi.mock('./textures', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./textures')>()),
  discTexture: () => Texture.WHITE,
  dashTexture: () => Texture.WHITE,
}));

function manager(options: Partial<CanvasManagerOptions> & { theme?: CanvasTheme } = {}): CanvasManager {
  const settings = defaultSettings();
  settings.canvasTheme = options.theme ?? VELMORA_THEME;
  return new CanvasManager({ settings, darkMode: false, ...options });
}

/** Sets the scale the layers see (the camera is not started in these tests). */
function atScale(m: CanvasManager, scale: number, level: LODLevel): void {
  vi.spyOn(m, 'getCurrentScale').mockReturnValue(scale);
  m.lod.currentLOD = level;
}

const meshes = (c: { children: unknown[] }) => c.children as Mesh[];
/** The quads of a mesh as [minX, minY, maxX, maxY] boxes. */
function quads(mesh: Mesh): number[][] {
  const p = meshPositions(mesh);
  const out: number[][] = [];
  for (let o = 0; o < p.length; o += 8) {
    const xs = [p[o], p[o + 2], p[o + 4], p[o + 6]];
    const ys = [p[o + 1], p[o + 3], p[o + 5], p[o + 7]];
    out.push([Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)]);
  }
  return out;
}
const colorOf = (css: string) => parseColor(css).color;

/** What a drawing paints, in order: fills and strokes with their colour, alpha and width. */
function paints(g: Graphics): { action: string; color: number; alpha: number; width?: number }[] {
  return g.context.instructions.flatMap((i) => {
    if (i.action !== 'fill' && i.action !== 'stroke') return [];
    const style = i.data.style as { color: number; alpha: number; width?: number };
    const out = { action: i.action, color: style.color, alpha: style.alpha };
    return [i.action === 'stroke' ? { ...out, width: style.width } : out];
  });
}

afterEach(() => vi.restoreAllMocks());

describe('point ghosts', () => {
  const view = defaultViewSettings();
  const points = [needlePoint(0, 0, 0, 0), needlePoint(0, 1, 100, 50)];

  it.each<[LODLevel, number, number]>([
    [LODLevel.DETAIL, 2, 10],
    [LODLevel.DETAIL, 0.9, 20 / 0.9],
    [LODLevel.MEDIUM, 0.5, 20],
    [LODLevel.OVERVIEW, 0.05, 20],
  ])('needle-point ghosts at level %i, scale %f have radius %f', (level, scale, radius) => {
    const m = manager();
    atScale(m, scale, level);
    m.buildGhosts('needlePoint', points, view);
    expect(m.needlePointGhostGraphics.radius).toBeCloseTo(radius, 9);
    const [mesh] = meshes(m.needlePointGhostGraphics.container);
    expect(quads(mesh)[1].map((v) => Math.round(v * 1000) / 1000)).toEqual(
      [100 - radius, 50 - radius, 100 + radius, 50 + radius].map((v) => Math.round(v * 1000) / 1000),
    );
  });

  it('moves the ghosts of each kind as one by the drag offset, without drawing them again', () => {
    const m = manager();
    atScale(m, 1, LODLevel.DETAIL);
    m.buildGhosts('needlePoint', points, view);
    m.buildGhosts('punchPoint', [punchPoint(0, 0, 5, 5)], view);
    m.buildGhosts('sewStartPoint', [{ x: 7, y: 8 }], view);
    m.buildGhosts(
      'outline',
      [
        outline(0, [
          [0, 0],
          [10, 0],
        ]),
      ],
      view,
    );
    const before = meshes(m.needlePointGhostGraphics.container)[0];
    const positions = Float32Array.from(meshPositions(before));
    for (const kind of ['needlePoint', 'punchPoint', 'sewStartPoint', 'outline'] as const)
      m.updateGhostsPos(kind, [], { x: 30, y: -20 });
    expect(meshes(m.needlePointGhostGraphics.container)[0]).toBe(before);
    expect(meshPositions(before)).toEqual(positions);
    expect(m.needlePointGhostGraphics.offset).toEqual({ x: 30, y: -20 });
    expect(m.punchPointGhostGraphics.offset).toEqual({ x: 30, y: -20 });
    expect(m.sewingStartPointGhostGraphics.position).toEqual({ x: 37, y: -12 });
    expect(m.outlineGhostGraphics.ghosts.position).toMatchObject({ x: 30, y: -20 });
  });

  it('draws point ghosts at alpha 0.6 in the theme colour of their kind', () => {
    for (const [theme, dark] of [
      [VELMORA_THEME, false],
      [TOLVANE_THEME, true],
    ] as const) {
      const m = manager({ theme, darkMode: dark });
      m.buildGhosts('needlePoint', points, view);
      m.buildGhosts('punchPoint', points, view);
      const c = dark ? theme.dark : theme.light;
      const [needle] = meshes(m.needlePointGhostGraphics.container);
      const [punch] = meshes(m.punchPointGhostGraphics.container);
      expect([needle.tint, needle.alpha]).toEqual([colorOf(c.needlePointColor), 0.6]);
      expect([punch.tint, punch.alpha]).toEqual([colorOf(c.punchPointColor), 0.6]);
    }
  });

  it('removes the ghosts of one kind, or of all', () => {
    const m = manager();
    m.buildGhosts('needlePoint', points, view);
    m.buildGhosts('punchPoint', points, view);
    m.destroyGhosts('needlePoint');
    expect(m.needlePointGhostGraphics.count).toBe(0);
    expect(m.needlePointGhostGraphics.container.children).toHaveLength(0);
    expect(m.punchPointGhostGraphics.count).toBe(2);
    m.destroyGhosts();
    expect(m.punchPointGhostGraphics.container.children).toHaveLength(0);
  });
});

describe('outline ghosts', () => {
  const view = defaultViewSettings();
  const a = outline(0, [
    [0, 0],
    [100, 0],
  ]);
  const b = outline(1, [
    [200, 100],
    [300, 100],
  ]);

  /** Where a point of the original outlines is drawn now, in units. */
  function drawnAt(m: CanvasManager, p: Point): Point {
    const g = m.outlineGhostGraphics;
    const pivot = g.frame.position;
    const q = m.baseContainer.toLocal(g.ghosts.toGlobal({ x: p.x - pivot.x, y: p.y - pivot.y }));
    return { x: Math.round(q.x * 1e6) / 1e6 || 0, y: Math.round(q.y * 1e6) / 1e6 || 0 };
  }

  it('turns all ghosts about the common pivot, not each about its own centre', () => {
    const m = manager();
    m.buildRotateGhosts([a, b], { x: 0, y: 0 }, view);
    m.updateRotateGhosts(90);
    // Counter-clockwise with y up: (x, y) goes to (-y, x).
    expect(drawnAt(m, { x: 100, y: 0 })).toEqual({ x: 0, y: 100 });
    expect(drawnAt(m, { x: 300, y: 100 })).toEqual({ x: -100, y: 300 });
    m.destroyRotateGhosts();
    expect(m.outlineGhostGraphics.frame.rotation).toBe(0);
    expect(m.outlineGhostGraphics.ghosts.children).toHaveLength(0);
  });

  it('draws masks, stitches and feeds in the theme colours with their alphas', () => {
    const m = manager();
    const withFeed = outline(0, [
      [0, 0],
      [100, 0],
      [100, 100],
    ]);
    withFeed.needlePoints[2].isFeed = true;
    m.buildGhosts('outline', [withFeed], view);
    const c = VELMORA_THEME.light;
    const drawn = meshes(m.outlineGhostGraphics.ghosts).map((mesh) => [mesh.tint, mesh.alpha]);
    expect(drawn).toEqual([
      [colorOf(c.outlineMaskColor), 0.3],
      [colorOf(c.outlineMaskColor), 1],
      [colorOf(c.stitchColor), 0.7],
      [colorOf(c.feedColor), 0.7],
    ]);
  });

  it('scales the ghosts about the pivot by the handle drag, one axis or uniformly, never mirrored', () => {
    const m = manager();
    const pivot = { x: 0, y: 0 };
    m.buildGhosts('outline', [a, b], view, pivot);
    expect(m.scaleOutlineGhosts({ x: 100, y: 0 }, { x: 200, y: 50 }, pivot, 'x')).toEqual({ scaleX: 2, scaleY: 1 });
    // The stitch of outline b now runs from x 400 to 600, relative to the pivot.
    const stitches = meshes(m.outlineGhostGraphics.ghosts)[2];
    const [, second] = quads(stitches);
    expect([second[0], second[2]]).toEqual([400, 600]);
    expect(m.scaleOutlineGhosts({ x: 100, y: 0 }, { x: -50, y: 0 }, pivot)).toEqual({ scaleX: 0.5, scaleY: 0.5 });
  });

  it('draws one offset line per copy, at the distance times 1, 2 and 3', () => {
    const distances: number[] = [];
    const closed: boolean[] = [];
    const PlotOffsetPolyline = (points: Point[], d: number, _dir: number, isClosed: boolean) => {
      distances.push(d);
      closed.push(isClosed);
      return points.map((p) => ({ x: p.x + d, y: p.y }));
    };
    const PlotOffsetCircle = vi.fn((points: Point[], d: number) => points.map((p) => ({ x: p.x, y: p.y + d })));
    const m = manager({ plot: { PlotOffsetPolyline, PlotOffsetCircle } });
    const polygon = outline(0, [
      [0, 0],
      [10, 0],
      [10, 10],
    ]);
    polygon.punchPoints = [punchPoint(0, 0, 0, 0), punchPoint(0, 1, 10, 0), punchPoint(0, 2, 10, 10)];
    polygon.GetOutlineSubType = () => ESubType.SUBTYPE_POLYLINE_CLOSE;
    const circle = outline(1, [[0, 0]]);
    circle.punchPoints = [punchPoint(1, 0, 5, 0), punchPoint(1, 1, 0, 0, EPunchPointAttr.CIRCLE)];
    const single = outline(2, [[0, 0]]);
    single.punchPoints = [punchPoint(2, 0, 0, 0)];
    m.buildOffsetCopyGhosts([polygon, circle, single], 1, 20, 3, view);
    expect(distances).toEqual([20, 40, 60]);
    expect(closed).toEqual([true, true, true]);
    expect(PlotOffsetCircle.mock.calls.map((c) => c[1])).toEqual([20, 40, 60]);
    expect(m.outlineGhostGraphics.offsetLineCount).toBe(6);
    distances.length = 0;
    m.updateOffsetMoveGhosts([polygon], 0, 15, view);
    expect(distances).toEqual([15]);
    expect(m.outlineGhostGraphics.offsetLineCount).toBe(1);
    const [line] = meshes(m.outlineGhostGraphics.offsets);
    expect([line.tint, line.alpha]).toEqual([colorOf(VELMORA_THEME.light.stitchColor), 0.6]);
    m.destroyOffsetGhosts();
    expect(m.outlineGhostGraphics.offsets.children).toHaveLength(0);
  });
});

describe('offset ghosts', () => {
  const view = defaultViewSettings();
  type Fn = 'PlotOffsetPolyline' | 'PlotOffsetCircle' | 'PlotOffsetCircle3' | 'PlotOffsetEllipse';

  function shaped(second: number, subType = ESubType.SUBTYPE_POLYLINE_OPEN) {
    const o = outline(0, [[0, 0]]);
    o.punchPoints = [punchPoint(0, 0, 0, 0), punchPoint(0, 1, 100, 0, second), punchPoint(0, 2, 100, 100)];
    o.GetOutlineSubType = () => subType;
    return o;
  }

  it.each<[string, ReturnType<typeof shaped>, Fn, unknown[]]>([
    ['an open polyline', shaped(EPunchPointAttr.LINE), 'PlotOffsetPolyline', [25, 1, false, 1]],
    [
      'a closed polyline',
      shaped(EPunchPointAttr.LINE, ESubType.SUBTYPE_POLYLINE_CLOSE),
      'PlotOffsetPolyline',
      [25, 1, true, 1],
    ],
    ['an arc', shaped(EPunchPointAttr.ARC), 'PlotOffsetPolyline', [25, 1, false, 1]],
    ['a spline', shaped(EPunchPointAttr.SPLINE), 'PlotOffsetPolyline', [25, 1, false, 1]],
    ['a circle', shaped(EPunchPointAttr.CIRCLE), 'PlotOffsetCircle', [25, 1, 1]],
    ['a three-point circle', shaped(EPunchPointAttr.CIRCLE3), 'PlotOffsetCircle3', [25, 1, 1]],
    ['an ellipse', shaped(EPunchPointAttr.ELLIPSE), 'PlotOffsetEllipse', [25, 1, 1]],
  ])('the offset line of %s comes from the engine with the distance, direction and step 1', (_, o, fn, rest) => {
    const line = (points: Point[]) => points.map((p) => ({ x: p.x, y: p.y + 25 }));
    const plot = {
      PlotOffsetPolyline: vi.fn(line),
      PlotOffsetCircle: vi.fn(line),
      PlotOffsetCircle3: vi.fn(line),
      PlotOffsetEllipse: vi.fn(line),
    };
    const m = manager({ plot });
    m.buildOffsetMoveGhosts([o], 1, 25, view);
    for (const [name, mock] of Object.entries(plot)) expect(mock.mock.calls.length, name).toBe(name === fn ? 1 : 0);
    const [points, ...args] = plot[fn].mock.calls[0] as unknown[];
    expect(args).toEqual(rest);
    expect(points).toMatchObject(o.punchPoints.map(({ x, y, attr }) => ({ x, y, attr })));
    expect(m.outlineGhostGraphics.offsetLineCount).toBe(1);
    // Width max(line size / scale, 0.5) at scale 1: the line's quads are `line` size units thick.
    const [mesh] = meshes(m.outlineGhostGraphics.offsets);
    const [first] = quads(mesh);
    expect(first[3] - first[1]).toBeCloseTo(view.line.size, 9);
  });

  it('draws nothing for an outline under two punch points, or an offset under two points', () => {
    const PlotOffsetPolyline = vi.fn((points: Point[]) => points.slice(0, 1));
    const m = manager({ plot: { PlotOffsetPolyline } });
    const single = outline(0, [[0, 0]]);
    single.punchPoints = [punchPoint(0, 0, 0, 0)];
    m.buildOffsetCopyGhosts([single, shaped(EPunchPointAttr.LINE)], 0, 10, 2, view);
    expect(PlotOffsetPolyline).toHaveBeenCalledTimes(2);
    expect(m.outlineGhostGraphics.offsetLineCount).toBe(0);
    expect(m.outlineGhostGraphics.offsets.children).toHaveLength(0);
  });
});

describe('sections', () => {
  it('draws each stitch from its previous point in the colour of the value there, 8 units wide, feeds left out', () => {
    const m = manager();
    const points = [
      needlePoint(0, 0, 0, 0),
      needlePoint(0, 1, 100, 0),
      { ...needlePoint(0, 2, 100, 100), isFeed: true },
      needlePoint(0, 3, 200, 100),
      needlePoint(0, 4, 300, 100),
    ];
    const colours = ['#ff0000', '#ff0000', '#0000ff', '#00ff00', '#ffffff'];
    m.buildSection(points, (p) => colours[p.needlePointIndex]);
    const drawn = meshes(m.sectionGraphics.container);
    // Per colour, the segments and then their round ends.
    expect(drawn.map((d) => d.tint)).toEqual([0xff0000, 0xff0000, 0x0000ff, 0x0000ff, 0x00ff00, 0x00ff00]);
    expect(quads(drawn[0])).toEqual([[0, -4, 100, 4]]);
    expect(quads(drawn[1])).toEqual([
      [-4, -4, 4, 4],
      [96, -4, 104, 4],
    ]);
    expect(quads(drawn[2])).toEqual([[100, 96, 200, 104]]);
    expect(quads(drawn[4])).toEqual([[200, 96, 300, 104]]);
    m.destroySection();
    expect(m.sectionGraphics.container.children).toHaveLength(0);
  });
});

describe('image ghost', () => {
  it('is the selection border, moved by the drag offset and put back afterwards', () => {
    const m = manager();
    const image = m.backgroundImageGraphics;
    m.buildGhosts('image', [], defaultViewSettings());
    m.updateGhostsPos('image', [], { x: 40, y: 10 });
    expect(image.selectionBorderOffset).toEqual({ x: 40, y: 10 });
    m.destroyGhosts('image');
    expect(image.selectionBorderOffset).toEqual({ x: 0, y: 0 });
  });
});

describe('snap indicator', () => {
  const result = (snapKind: SnapKind, extra: Partial<SnapResult> = {}): SnapResult => ({
    isSnapped: snapKind !== 'none',
    hideIndicator: false,
    snapKind,
    point: { x: 10, y: 20 },
    snapEdges: [],
    ...extra,
  });
  const edge = { start: { x: 0, y: 0 }, end: { x: 0, y: 100 } };

  it.each<[string, SnapResult | null, string]>([
    ['no result', null, 'none'],
    ['not snapped', result('none'), 'none'],
    ['grid', result('grid'), 'circle'],
    ['needle point', result('needlePoint'), 'circle'],
    ['punch point', result('punchPoint'), 'circle'],
    ['start point', result('sewStartPoint'), 'circle'],
    ['stitch line', result('stitchLine'), 'circle'],
    ['feed line', result('feedLine'), 'circle'],
    ['object edge', result('objectEdge', { snapEdges: [edge] }), 'edges'],
    ['while scaling an outline or the image', result('objectEdge', { snapEdges: [edge], hideIndicator: true }), 'none'],
    ['a point while scaling', result('grid', { hideIndicator: true }), 'none'],
  ])('%s: %s', (_, r, kind) => {
    expect(snapIndicatorShape(r, 2).kind).toBe(kind);
  });

  it('sizes the circle and the lines in pixels', () => {
    expect(snapIndicatorShape(result('needlePoint'), 4)).toEqual({
      kind: 'circle',
      center: { x: 10, y: 20 },
      radius: 1,
      width: 0.5,
    });
    expect(snapIndicatorShape(result('objectEdge', { snapEdges: [edge] }), 0.5)).toEqual({
      kind: 'edges',
      edges: [edge],
      width: 4,
    });
  });

  it('follows the zoom, never takes pointer events and lives as long as the canvas', () => {
    const m = manager();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    m.updateSnapIndicator(result('grid'));
    m.snapIndicatorGraphics.handleScaleChangeEnd(5);
    expect(m.snapIndicatorGraphics.shape).toMatchObject({ kind: 'circle', radius: 0.8 });
    expect(m.snapIndicatorGraphics.container.eventMode).toBe('none');
    m.snapIndicatorGraphics.destroy();
    expect(warn).toHaveBeenCalledWith('SnapIndicatorGraphics cannot be destroyed');
    expect(m.snapIndicatorGraphics.shape.kind).toBe('circle');
    m.hideSnapIndicator();
    expect(m.snapIndicatorGraphics.shape.kind).toBe('none');
  });
});

describe('spline handle', () => {
  it.each<[number, { halfLength: number; width: number; handleSize: number }]>([
    [0.5, { halfLength: 200, width: 4, handleSize: 30 }],
    [1, { halfLength: 200, width: 4, handleSize: 30 }],
    [4, { halfLength: 50, width: 1, handleSize: 7.5 }],
  ])('at scale %f', (scale, sizes) => {
    expect(splineHandleGeometry({ x: 0, y: 0 }, 0, 4, scale)).toMatchObject(sizes);
  });

  it('lies along the tangent through the point', () => {
    const g = splineHandleGeometry({ x: 10, y: 10 }, Math.PI / 2, 4, 1);
    expect(g.ends.map((p) => [Math.round(p.x), Math.round(p.y)])).toEqual([
      [10, -190],
      [10, 210],
    ]);
  });

  it('emits its own events for press, turn and release, which do not reach the canvas', () => {
    const bus = createCanvasEventBus();
    const m = manager({ bus });
    const seen: [string, number, number][] = [];
    for (const name of [
      CanvasEvents.SPLINE_HANDLE_DOWN,
      CanvasEvents.SPLINE_HANDLE_ROTATE,
      CanvasEvents.SPLINE_HANDLE_UP,
    ])
      bus.on(name, (e) => seen.push([name, e.localX, e.localY]));
    const view = defaultViewSettings();
    m.buildSplineHandle({ x: 0, y: 0 }, 0, view);
    const handle = m.splineHandleGraphics;
    expect(handle.container.cursor).toBe('move');
    expect(handle.hit(200, 0)).toBe(true);
    expect(handle.hit(100, 50)).toBe(false);
    const stopped: string[] = [];
    // Screen positions: the base container is flipped, so y is negated.
    const event = (type: string, x: number, y: number) => ({
      global: { x, y: -y },
      stopPropagation: () => stopped.push(type),
    });
    handle.container.emit('globalpointermove', event('move', 5, 5) as never);
    handle.container.emit('pointerdown', event('down', 200, 0) as never);
    handle.container.emit('globalpointermove', event('move', 0, 300) as never);
    handle.container.emit('pointerup', event('up', 0, 300) as never);
    expect(seen).toEqual([
      [CanvasEvents.SPLINE_HANDLE_DOWN, 200, 0],
      [CanvasEvents.SPLINE_HANDLE_ROTATE, 0, 300],
      [CanvasEvents.SPLINE_HANDLE_UP, 0, 300],
    ]);
    expect(stopped).toEqual(['down', 'up']);
    view.splineHandle.visible = false;
    m.updateViewSettings(view);
    expect(handle.hit(200, 0)).toBe(false);
  });
});

describe('preview route', () => {
  const points = Array.from({ length: 50 }, (_, i) => ({ x: i * 10, y: 0, isFeed: i % 10 === 0 }));

  it('adds only the new part going forwards and redraws from the start going back', () => {
    const m = manager();
    m.buildSewingRoute(points);
    m.drawSewingRoute(10);
    expect(m.sewingRouteGraphics.lastUpdate).toEqual({ fromStart: true, from: 0, to: 10 });
    m.drawSewingRoute(20);
    expect(m.sewingRouteGraphics.lastUpdate).toEqual({ fromStart: false, from: 10, to: 20 });
    m.drawSewingRoute(5);
    expect(m.sewingRouteGraphics.lastUpdate).toEqual({ fromStart: true, from: 0, to: 5 });
    m.drawSewingRoute(null);
    expect(m.sewingRouteGraphics.drawnIndex).toBe(-1);
    expect(m.sewingRouteGraphics.pieceCount).toBe(0);
    m.drawSewingRoute(3);
    expect(m.sewingRouteGraphics.lastUpdate?.fromStart).toBe(true);
  });

  it('keeps few drawings however many steps the route grows by', () => {
    const long = Array.from({ length: 3000 }, (_, i) => ({ x: i, y: i % 7, isFeed: false }));
    const m = manager();
    m.buildSewingRoute(long);
    for (let i = 1; i < long.length; i++) m.drawSewingRoute(i);
    expect(m.sewingRouteGraphics.pieceCount).toBeLessThanOrEqual(12);
  });

  it('strokes stitches and feeds over the border in the theme colours, with the head on the feed', () => {
    const m = manager({ theme: TOLVANE_THEME, darkMode: true });
    m.buildSewingRoute(points);
    m.drawSewingRoute(12, { x: 125, y: 0 });
    const c = TOLVANE_THEME.dark;
    const route = m.sewingRouteGraphics.container.children as unknown as { children: Mesh[] }[];
    const [borders, fills, head] = route.map((r) => r.children);
    expect(new Set(borders.map((b) => b.tint))).toEqual(new Set([colorOf(c.routeBorderColor)]));
    expect(new Set(fills.map((f) => f.tint))).toEqual(new Set([colorOf(c.routeColor), colorOf(c.routeFeedColor)]));
    // Stitch fill quads are 15 units wide, border quads 23.
    const stitch = fills.find((f) => f.tint === colorOf(c.routeColor))!;
    expect(quads(stitch)[0]).toEqual([0, -7.5, 10, 7.5]);
    expect(quads(borders[0])[0]).toEqual([-11.5, -11.5, 11.5, 11.5]);
    expect([head[0].tint, head[0].alpha]).toEqual([colorOf(c.routeHeadColor), 0.8]);
    expect(m.sewingRouteGraphics.headPosition).toEqual({ x: 125, y: 0 });
    m.drawSewingRoute(12);
    expect(m.sewingRouteGraphics.headPosition).toEqual({ x: 120, y: 0 });
  });
});

describe('measurement', () => {
  it('labels the distance and the end point in millimetres', () => {
    expect(measurementText({ x: 0, y: 0 }, { x: 300, y: 400 })).toBe('25.00 mm (X: 15.00 mm, Y: 20.00 mm)');
    expect(measurementText({ x: 0, y: 0 }, { x: -1, y: 0 })).toBe('0.05 mm (X: -0.05 mm, Y: 0.00 mm)');
  });

  it('reports the label 30 pixels right of and above the end point, and hides it when cleared', () => {
    const labels: unknown[] = [];
    const m = manager({ onUpdateMeasurement: (l) => labels.push(l) });
    m.buildMeasurement();
    m.updateMeasurement({ x: 0, y: 0 }, { x: 100, y: 50 });
    // The base container is flipped: the point (100, 50) is at (100, -50) on the screen.
    expect(labels.at(-1)).toEqual({ text: '5.59 mm (X: 5.00 mm, Y: 2.50 mm)', x: 130, y: -80 });
    m.clearMeasurement();
    expect(labels.at(-1)).toBeNull();
    const count = labels.length;
    m.clearMeasurement();
    expect(labels).toHaveLength(count);
  });

  it('is tinted black in light mode and white in dark mode', () => {
    const m = manager();
    m.updateDarkMode(false);
    expect(m.measurementGraphics.container.tint).toBe(0x000000);
    m.updateDarkMode(true);
    expect(m.measurementGraphics.container.tint).toBe(0xffffff);
  });
});

describe('input preview', () => {
  const line = (x: number) => ({
    kind: 'polyline' as const,
    points: [
      { x, y: 0 },
      { x, y: 100 },
    ],
    width: 2,
  });

  it('replaces the drawing unless a command appends, and redraws the kept commands on zoom', () => {
    const m = manager();
    const layer = m.inputPreviewGraphics;
    m.buildInputPreview(defaultViewSettings());
    m.renderInputPreview(line(0));
    m.renderInputPreview({ ...line(10), append: true });
    expect(layer.commandCount).toBe(2);
    layer.handleScaleChange(0.5);
    // Width max(2 / 0.5, 0.5) = 4: quads 4 units wide around x 0 and x 10.
    const [mesh] = meshes(layer.container);
    expect(quads(mesh).map((q) => [q[0], q[2]])).toEqual([
      [-2, 2],
      [8, 12],
    ]);
    layer.handleScaleChange(100);
    expect(quads(meshes(layer.container)[0])[0][2]).toBe(0.25);
    m.renderInputPreview(line(50));
    expect(layer.commandCount).toBe(1);
    m.clearInputPreview();
    expect(layer.commandCount).toBe(0);
    expect(layer.container.children).toHaveLength(0);
  });

  it('is tinted with the preview shape colour of the theme', () => {
    const m = manager({ theme: TOLVANE_THEME });
    m.updateDarkMode(true);
    expect(m.inputPreviewGraphics.container.tint).toBe(colorOf(TOLVANE_THEME.dark.previewShapeColor));
  });
});

describe('selection rectangle, mirror axis and warning highlight', () => {
  it('spans the press position and the pointer whichever way the drag goes', () => {
    const m = manager();
    m.buildSelectingRectangle({ x: 100, y: 100 });
    m.updateSelectingRectangle({ x: 20, y: 150 });
    expect(m.selectionRectangleGraphics.rectangle).toEqual({ minX: 20, maxX: 100, minY: 100, maxY: 150 });
    m.destroySelectingRectangle();
    expect(m.selectionRectangleGraphics.rectangle).toBeNull();
  });

  it('draws the mirror axis from its start to the pointer until it is removed', () => {
    const m = manager();
    m.buildMirrorAxis({ x: 0, y: 0 }, { x: 10, y: 10 });
    expect(m.mirrorAxisGraphics.line).toEqual([
      { x: 0, y: 0 },
      { x: 10, y: 10 },
    ]);
    m.destroyMirrorAxis();
    expect(m.mirrorAxisGraphics.line).toBeNull();
  });

  it('is a layer of the canvas on top of every other', () => {
    const m = manager();
    const z = m.errorGraphics.container.zIndex;
    for (const child of m.baseContainer.children)
      if (child !== m.errorGraphics.container) expect(child.zIndex).toBeLessThan(z);
    m.buildErrorPoint({ x: 1, y: 2 }, 20);
    expect(m.errorGraphics.marked).toBe(true);
    m.destroyErrorGraphics();
    expect(m.errorGraphics.marked).toBe(false);
  });
});

describe('widths and colours of the drawn figures', () => {
  const c = VELMORA_THEME.light;
  const red = 0xef4444;
  const square = outline(0, [
    [0, 0],
    [100, 100],
  ]);
  it.each<[string, (m: CanvasManager) => Graphics, ReturnType<typeof paints>]>([
    [
      'the mirror axis: 2 pixels at alpha 0.8',
      (m) => (
        m.buildMirrorAxis({ x: 0, y: 0 }, { x: 9, y: 9 }),
        m.mirrorAxisGraphics.container.children[0] as Graphics
      ),
      [{ action: 'stroke', color: colorOf(c.mirrorAxisColor), alpha: 0.8, width: 0.5 }],
    ],
    [
      'the selection rectangle: filled and outlined 1 unit wide',
      (m) => (
        m.buildSelectingRectangle({ x: 0, y: 0 }),
        m.updateSelectingRectangle({ x: 9, y: 9 }),
        m.selectionRectangleGraphics.container.children[0] as Graphics
      ),
      [
        { action: 'fill', ...parseColor(c.previewShapeColor) },
        { action: 'stroke', color: colorOf(c.previewShapeColor), alpha: 1, width: 1 },
      ],
    ],
    [
      'the warning outline: its box at alpha 0.3 with a 2-unit border',
      (m) => (m.buildErrorOutline(square), m.errorGraphics.container.children[0] as Graphics),
      [
        { action: 'fill', color: red, alpha: 0.3 },
        { action: 'stroke', color: red, alpha: 1, width: 2 },
      ],
    ],
    [
      'the warning point: a red disc',
      (m) => (m.buildErrorPoint({ x: 0, y: 0 }, 20), m.errorGraphics.container.children[0] as Graphics),
      [{ action: 'fill', color: red, alpha: 1 }],
    ],
    [
      'the spline handle: line and end discs in the route colour',
      (m) => (
        m.buildSplineHandle({ x: 0, y: 0 }, 0, defaultViewSettings()),
        m.splineHandleGraphics.container.children[0] as Graphics
      ),
      [
        { action: 'stroke', color: colorOf(c.routeColor), alpha: 1, width: 1 },
        { action: 'fill', color: colorOf(c.routeColor), alpha: 1 },
      ],
    ],
    [
      'the snap indicator: a circle 2 pixels wide',
      (m) => (
        m.updateSnapIndicator({
          isSnapped: true,
          hideIndicator: false,
          snapKind: 'needlePoint',
          point: { x: 0, y: 0 },
          snapEdges: [],
        }),
        m.snapIndicatorGraphics.container.children[0] as Graphics
      ),
      [{ action: 'stroke', color: colorOf(c.snapIndicatorColor), alpha: 1, width: 0.5 }],
    ],
    [
      'the outline highlight: its box at alpha 0.3, outlined `outlineMask` size units wide',
      (m) => (
        m.buildOutlineHighlight(square, defaultViewSettings()),
        m.outlineHighlightGraphics.container.children[0] as Graphics
      ),
      [
        { action: 'fill', color: colorOf(c.outlineMaskColor), alpha: 0.3 },
        {
          action: 'stroke',
          color: colorOf(c.outlineMaskColor),
          alpha: 1,
          width: defaultViewSettings().outlineMask.size,
        },
      ],
    ],
  ])('%s', (_, build, expected) => {
    const m = manager();
    atScale(m, 4, LODLevel.DETAIL);
    expect(paints(build(m))).toEqual(expected);
  });
});

describe('dark mode', () => {
  const light = VELMORA_THEME.light;
  // Every colour these layers use differs between the two sets.
  const dark = {
    ...VELMORA_THEME.dark,
    routeColor: '#010203',
    routeBorderColor: '#040506',
    routeFeedColor: '#070809',
    routeHeadColor: '#0a0b0c',
    mirrorAxisColor: '#0d0e0f',
    outlineMaskColor: '#101112',
    previewShapeColor: '#131415',
    snapIndicatorColor: '#161718',
    stitchColor: '#191a1b',
    feedColor: '#1c1d1e',
    needlePointColor: '#1f2021',
    punchPointColor: '#222324',
  };
  const theme: CanvasTheme = { ...VELMORA_THEME, light, dark };
  const view = defaultViewSettings();

  /** Every colour the shown interaction layers paint with. */
  function coloursOf(m: CanvasManager): Set<number> {
    const out = new Set<number>();
    const walk = (c: { children: unknown[] }) => {
      for (const child of c.children as (Mesh | Graphics)[]) {
        if ('context' in child && child.context) for (const p of paints(child as Graphics)) out.add(p.color);
        else if ('geometry' in child) out.add((child as Mesh).tint);
        if ((child as { children?: unknown[] }).children?.length) walk(child as { children: unknown[] });
      }
    };
    for (const layer of [
      m.outlineHighlightGraphics,
      m.outlineGhostGraphics,
      m.needlePointGhostGraphics,
      m.punchPointGhostGraphics,
      m.selectionRectangleGraphics,
      m.snapIndicatorGraphics,
      m.splineHandleGraphics,
      m.mirrorAxisGraphics,
      m.sewingRouteGraphics,
    ])
      walk(layer.container);
    return out;
  }

  it('draws the interaction layers shown again in the colours of the new mode, and keeps what they show', () => {
    const PlotOffsetPolyline = (points: Point[]) => points.map((p) => ({ x: p.x + 5, y: p.y }));
    const m = manager({ theme, plot: { PlotOffsetPolyline } });
    const o = outline(0, [
      [0, 0],
      [100, 0],
      [100, 100],
    ]);
    o.needlePoints[2].isFeed = true;
    o.punchPoints = [punchPoint(0, 0, 0, 0), punchPoint(0, 1, 100, 0)];
    m.buildOutlineHighlight(o, view);
    m.buildGhosts('outline', [o], view);
    m.buildOffsetMoveGhosts([o], 0, 5, view);
    m.buildGhosts('needlePoint', o.needlePoints, view);
    m.buildGhosts('punchPoint', o.punchPoints, view);
    m.buildSelectingRectangle({ x: 0, y: 0 });
    m.updateSelectingRectangle({ x: 50, y: 50 });
    m.updateSnapIndicator({
      isSnapped: true,
      hideIndicator: false,
      snapKind: 'grid',
      point: { x: 0, y: 0 },
      snapEdges: [],
    });
    m.buildSplineHandle({ x: 0, y: 0 }, 0, view);
    m.buildMirrorAxis({ x: 0, y: 0 }, { x: 10, y: 0 });
    m.buildSewingRoute(o.needlePoints);
    m.drawSewingRoute(1, { x: 100, y: 50 });

    const keys = [
      'routeColor',
      'routeBorderColor',
      'routeFeedColor',
      'routeHeadColor',
      'mirrorAxisColor',
      'outlineMaskColor',
      'previewShapeColor',
      'snapIndicatorColor',
      'stitchColor',
      'feedColor',
      'needlePointColor',
      'punchPointColor',
    ] as const;
    const painted = (mode: CanvasColors) => {
      const colours = coloursOf(m);
      return keys.filter((k) => colours.has(colorOf(mode[k])));
    };
    expect(painted(light)).toEqual(keys);
    expect(painted(dark)).toEqual([]);
    m.updateDarkMode(true);
    expect(painted(dark)).toEqual(keys);
    expect(painted(light)).toEqual([]);
    expect(m.outlineGhostGraphics.offsetLineCount).toBe(1);
    expect(m.sewingRouteGraphics.drawnIndex).toBe(1);
    expect(m.sewingRouteGraphics.headPosition).toEqual({ x: 100, y: 50 });
    expect(m.selectionRectangleGraphics.rectangle).toEqual({ minX: 0, maxX: 50, minY: 0, maxY: 50 });
  });
});

describe('rebuild after a read-back', () => {
  it('destroys the program and interaction layers without a warning; the permanent ones keep their drawing', () => {
    const m = manager();
    const warn = vi.spyOn(console, 'warn');
    const view = defaultViewSettings();
    const o = outline(0, [
      [0, 0],
      [100, 0],
    ]);
    m.buildOutlineHighlight(o, view);
    m.updateSnapIndicator({
      isSnapped: true,
      hideIndicator: false,
      snapKind: 'grid',
      point: { x: 0, y: 0 },
      snapEdges: [],
    });
    m.buildGhosts('needlePoint', o.needlePoints, view);
    m.buildSplineHandle({ x: 0, y: 0 }, 0, view);
    m.buildInputPreview(view);
    m.renderInputPreview({ kind: 'polyline', points: o.needlePoints, width: 2 });
    m.destroy();
    m.destroy();
    expect(warn).not.toHaveBeenCalled();
    expect(m.outlineHighlightGraphics.container.children).toHaveLength(1);
    expect(m.snapIndicatorGraphics.shape.kind).toBe('circle');
    expect(m.needlePointGhostGraphics.count).toBe(0);
    expect(m.splineHandleGraphics.isShown).toBe(false);
    // The rubber band belongs to its input handler.
    expect(m.inputPreviewGraphics.commandCount).toBe(1);
  });
});
