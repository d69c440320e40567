// @vitest-environment happy-dom
import { Texture } from 'pixi.js';
import { describe, expect, it, vi } from 'vitest';
import { EPunchPointAttr, LODLevel } from '@/engine';
import { TOLVANE_THEME, VELMORA_THEME } from '@/state/canvasThemes';
import type { OutlineRecord } from '@/state/records';
import { defaultViewSettings } from '@/state/editorChannels';
import { defaultSettings } from '@/state/settings';
import { needlePoint, outline as outlineThrough, punchPoint } from '@/testing/programRecords';
import { lineWidth } from './BaseGraphics';
import { CanvasManager, cameraRectToBounds, fitScale } from './CanvasManager';
import { LAYER_TABLE } from './layerTable';
import { clampScale, wheelAction } from './MouseController';
import { parseColor } from './textures';
import { outlineThumbnailBounds, thumbnailMapping } from './thumbnails';
import {
  initialPlacement,
  imageHandlePositions,
  imageScaleHandle,
  placementBounds,
} from './layers/BackgroundImageGraphics';
import { tileRect } from './layers/CodeIndicatorGraphics';
import { handlePositions, isUniformOnly, scaleHandle, widenedMask } from './layers/OutlineMaskGraphics';
import { focusRing } from './layers/PointFocusGraphics';
import { pointStyle } from './layers/PointLayer';
import { pointPickRadius as pickRadius } from './pickTolerance';
import { sequenceAnchor } from './layers/SequenceGraphics';
import { gridLines } from './layers/SewingAreaGraphics';
import { markerFactor } from './layers/StartEndPointGraphics';

// The test document draws no canvases: the textures drawn on one are stood in for.
vi.mock('./textures', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./textures')>()),
  discTexture: () => Texture.WHITE,
  dashTexture: () => Texture.WHITE,
}));

function manager(theme = VELMORA_THEME, dark = false): CanvasManager {
  const settings = defaultSettings();
  settings.canvasTheme = theme;
  return new CanvasManager({ settings, darkMode: dark });
}

function outline(partial: Partial<OutlineRecord>): OutlineRecord {
  return {
    index: 0,
    numStitch: 0,
    mask: { left: 0, right: 0, top: 0, bottom: 0 },
    needlePoints: [],
    punchPoints: [],
    isGuide: false,
    GetSewingProperty: () => ({ Get: () => 0 }),
    GetOutlineType: () => 0,
    GetOutlineSubType: () => 0,
    ...partial,
  };
}

describe('layer stack', () => {
  it('gives every layer of the canvas its z-order and zoom rule', () => {
    const m = manager() as unknown as Record<string, unknown>;
    let checked = 0;
    for (const [name, { z, zoom }] of Object.entries(LAYER_TABLE)) {
      const layer = m[name] as
        { container: { zIndex: number }; zoomRule?: { updateOn: string; requiredLod?: { is: LODLevel } } } | undefined;
      if (!layer) continue;
      checked++;
      expect(layer.container.zIndex, name).toBe(z);
      const rule = layer.zoomRule;
      if (zoom === null) expect(rule, name).toBeUndefined();
      else if (zoom === 'detailZoomEnd')
        expect(rule, name).toMatchObject({ updateOn: 'zoomEnd', requiredLod: { is: LODLevel.DETAIL } });
      else expect(rule, name).toEqual({ updateOn: zoom });
    }
    expect(checked).toBe(Object.keys(LAYER_TABLE).length);
  });

  it('draws points above masks above lines, and decorations above points', () => {
    const m = manager();
    const z = (l: { container: { zIndex: number } }) => l.container.zIndex;
    expect(z(m.needlePointGraphics)).toBeGreaterThan(z(m.outlineMaskGraphics));
    expect(z(m.outlineMaskGraphics)).toBeGreaterThan(z(m.stitchLineGraphics));
    expect(z(m.codeIndicatorGraphics)).toBeGreaterThan(z(m.needlePointGraphics));
    expect(z(m.sewStartPointGraphics)).toBeGreaterThan(z(m.startEndPointGraphics));
    expect(m.baseContainer.scale.y).toBe(-1);
  });
});

describe('sizes by the zoom rule', () => {
  it.each([
    [LODLevel.OVERVIEW, 0.1, { radius: 20, border: 0, every: 3 }],
    [LODLevel.MEDIUM, 0.5, { radius: 20, border: 3, every: 1 }],
    [LODLevel.DETAIL, 2, { radius: 10, border: 1.5, every: 1 }],
  ])('needle points at level %i (scale %f)', (level, scale, style) => {
    expect(pointStyle(level, 20, scale, true)).toEqual(style);
  });

  it('punch points are never thinned; pick radii follow the level', () => {
    expect(pointStyle(LODLevel.OVERVIEW, 26, 0.1, false).every).toBe(1);
    expect(pickRadius(20, 4, LODLevel.DETAIL)).toBe(5);
    expect(pickRadius(20, 0.5, LODLevel.MEDIUM)).toBe(20);
    expect(pickRadius(0, 0.5, LODLevel.MEDIUM)).toBe(1);
  });

  it('keeps lines at least 0.5 units wide, and sizes the focus ring by the level', () => {
    expect(lineWidth(2, 1)).toBe(2);
    expect(lineWidth(2, 10)).toBe(0.5);
    expect(focusRing(20, 2, LODLevel.DETAIL)).toEqual({ radius: 10 + 2.35, s: 0.5 });
    expect(focusRing(20, 0.5, LODLevel.MEDIUM).radius).toBeCloseTo(24.7);
  });

  it('shows no markers at the overview level, smaller icons at the medium one', () => {
    expect([LODLevel.OVERVIEW, LODLevel.MEDIUM, LODLevel.DETAIL].map(markerFactor)).toEqual([0, 0.7, 1]);
    expect(tileRect(1, 30)).toEqual({ x0: 42, x1: 72, y0: -50, y1: -20 });
  });

  it('hides the sequence numbers at the overview level whatever the setting', () => {
    const m = manager();
    m.lod.currentLOD = LODLevel.OVERVIEW;
    m.sequenceGraphics.setShown(true);
    expect(m.sequenceGraphics.visible).toBe(false);
    m.lod.currentLOD = LODLevel.MEDIUM;
    m.sequenceGraphics.updateLevel();
    expect(m.sequenceGraphics.visible).toBe(true);
    m.sequenceGraphics.setShown(false);
    expect(m.sequenceGraphics.visible).toBe(false);
  });
});

describe('outline masks and handles', () => {
  it('widens a point-like mask to a 50 x 50 square and a flat one in its thin direction', () => {
    expect(widenedMask({ left: 10, right: 10, top: 20, bottom: 20 })).toEqual({
      minX: -15,
      maxX: 35,
      minY: -5,
      maxY: 45,
    });
    expect(widenedMask({ left: 0, right: 100, top: 5, bottom: 5 })).toEqual({
      minX: 0,
      maxX: 100,
      minY: -20,
      maxY: 30,
    });
  });

  it('scales a polyline along one axis from its edge handles, a circle uniformly', () => {
    const handles = handlePositions({ minX: 0, maxX: 10.4, minY: 0, maxY: 20 });
    expect(scaleHandle(handles, 1, false)).toEqual({ index: 1, pivot: { x: 5, y: 0 }, axis: 'y' });
    expect(scaleHandle(handles, 7, false)).toEqual({ index: 7, pivot: { x: 10, y: 10 }, axis: 'x' });
    expect(scaleHandle(handles, 2, false).axis).toBeUndefined();
    const pp = (attr: number) => ({
      outlineIndex: 0,
      punchPointIndex: 0,
      x: 0,
      y: 0,
      attr,
      tangentX: 0,
      tangentY: 0,
      isStart: false,
      isEnd: false,
    });
    const circle = outline({ punchPoints: [pp(EPunchPointAttr.LINE), pp(EPunchPointAttr.CIRCLE)] });
    const polyline = outline({ punchPoints: [pp(EPunchPointAttr.LINE), pp(EPunchPointAttr.LINE)] });
    expect(isUniformOnly(circle)).toBe(true);
    expect(isUniformOnly(polyline)).toBe(false);
    expect(scaleHandle(handles, 3, isUniformOnly(circle)).axis).toBeUndefined();
  });

  it('numbers the image handles from the bottom left and fills 90 % of the view', () => {
    const placement = initialPlacement(200, 100, { minX: -500, maxX: 500, minY: -250, maxY: 250 });
    expect(placement).toMatchObject({ x: 0, y: 0, scaleX: 4.5, scaleY: -4.5 });
    const b = placementBounds(placement);
    expect(b).toEqual({ minX: -450, maxX: 450, minY: -225, maxY: 225 });
    const handles = imageHandlePositions(b);
    expect(handles[0]).toEqual({ x: -450, y: -225 });
    expect(imageScaleHandle(handles, 5)).toEqual({ index: 5, pivot: { x: 0, y: -225 }, axis: 'y' });
  });

  it('puts the sequence number at the first needle point, else the first punch point', () => {
    const np = { needlePointIndex: 0, outlineIndex: 0, x: 1, y: 2, attr: 1, isFeed: false, codes: [] };
    const pp = {
      outlineIndex: 0,
      punchPointIndex: 0,
      x: 5,
      y: 6,
      attr: 1,
      tangentX: 0,
      tangentY: 0,
      isStart: true,
      isEnd: true,
    };
    expect(sequenceAnchor(outline({ needlePoints: [np], punchPoints: [pp] }))).toEqual({ x: 1, y: 2 });
    expect(sequenceAnchor(outline({ punchPoints: [pp] }))).toEqual({ x: 5, y: 6 });
    expect(sequenceAnchor(outline({}))).toBeNull();
  });
});

describe('theme colours', () => {
  it.each([
    [VELMORA_THEME, false],
    [VELMORA_THEME, true],
    [TOLVANE_THEME, false],
    [TOLVANE_THEME, true],
  ])('tints the layers with the %s colours (dark %s)', (theme, dark) => {
    const m = manager(theme, !dark);
    m.updateDarkMode(dark);
    const c = dark ? theme.dark : theme.light;
    const n = (css: string) => parseColor(css).color;
    expect(m.stitchLineGraphics.container.tint).toBe(n(c.stitchColor));
    expect(m.feedLineGraphics.container.tint).toBe(n(c.feedColor));
    expect(m.backTackGraphics.container.tint).toBe(n(c.backTackColor));
    expect(m.needlePointGraphics.color).toBe(n(c.needlePointColor));
    expect(m.punchPointGraphics.color).toBe(n(c.punchPointColor));
    expect(m.outlineMaskGraphics.color).toBe(n(c.outlineMaskColor));
  });

  it('reads hexadecimal colours with alpha as the themes write them', () => {
    expect(parseColor('0x66CCFF22')).toEqual({ color: 0x66ccff, alpha: 0x22 / 255 });
    expect(parseColor('#ec4899').color).toBe(0xec4899);
    expect(parseColor('lime').color).toBe(0x00ff00);
  });
});

describe('camera and wheel', () => {
  it.each([
    [{ ctrlKey: true, shiftKey: false, deltaX: 0, deltaY: 100 }, { kind: 'camera-zoom' }],
    [
      { ctrlKey: true, shiftKey: false, deltaX: 0, deltaY: 2.5 },
      { kind: 'pinch', factor: Math.pow(1.01, -2.5) },
    ],
    [
      { ctrlKey: false, shiftKey: true, deltaX: 0, deltaY: 100 },
      { kind: 'scroll', dx: 40, dy: 0 },
    ],
    [
      { ctrlKey: false, shiftKey: false, deltaX: 10, deltaY: 100 },
      { kind: 'scroll', dx: 4, dy: 40 },
    ],
  ])('wheel %o', (event, action) => {
    expect(wheelAction(event)).toEqual(action);
  });

  it('clamps zoom to 0.02 ... 10 and fits sizes into the view', () => {
    expect(clampScale(0.001)).toBe(0.02);
    expect(clampScale(50)).toBe(10);
    expect(fitScale(1000, 500, 2000, 500)).toBe(0.5);
    expect(fitScale(1000, 500, 0, 0)).toBe(1);
    expect(fitScale(1000, 500, 1, 1)).toBe(10);
  });

  it('turns a camera rectangle (y down) into bounds in units (y up)', () => {
    expect(cameraRectToBounds({ x: -10, y: -30, width: 40, height: 20 })).toEqual({
      minX: -10,
      maxX: 30,
      minY: 10,
      maxY: 30,
    });
  });
});

describe('grid and thumbnails', () => {
  it('puts grid lines at every multiple of the margin inside the area', () => {
    expect(gridLines(-250, 250, 100)).toEqual([-200, -100, 0, 100, 200]);
    expect(gridLines(0, 100, 0)).toEqual([]);
  });

  it('scales a horizontal line by its width alone and centres it', () => {
    const map = thumbnailMapping({ minX: 0, maxX: 100, minY: 5, maxY: 5 })!;
    const [a, b] = [map({ x: 0, y: 5 }), map({ x: 100, y: 5 })];
    expect([a.x, a.y, b.x, b.y].map((v) => Math.round(v * 1e9) / 1e9)).toEqual([4, 32, 60, 32]);
    expect(thumbnailMapping({ minX: 1, maxX: 1, minY: 2, maxY: 2 })).toBeNull();
    // Upright: a higher y is nearer the top of the picture.
    const square = thumbnailMapping({ minX: 0, maxX: 10, minY: 0, maxY: 10 })!;
    expect(square({ x: 0, y: 10 }).y).toBeLessThan(square({ x: 0, y: 0 }).y);
  });

  it('bounds outlines by their mask, guides by their shape, and skips outlines without needle points', () => {
    const np = { needlePointIndex: 0, outlineIndex: 0, x: 0, y: 0, attr: 1, isFeed: false, codes: [] };
    expect(
      outlineThumbnailBounds(outline({ needlePoints: [np], mask: { left: 0, right: 10, top: 8, bottom: 2 } })),
    ).toEqual({
      minX: 0,
      maxX: 10,
      minY: 2,
      maxY: 8,
    });
    expect(outlineThumbnailBounds(outline({}))).toBeNull();
  });
});

describe('picking through the canvas spatial index', () => {
  const view = defaultViewSettings();
  const a = outlineThrough(0, [
    [0, 0],
    [1000, 0],
  ]);
  const b = outlineThrough(1, [
    [0, 500],
    [1000, 500],
  ]);
  const start = needlePoint(-1, 0, -300, -300);
  const needlePoints = [start, ...a.needlePoints, ...b.needlePoints];
  const punchPoints = [punchPoint(0, 0, 0, 0), punchPoint(0, 1, 1000, 0)];
  const readBack = { outlines: [a, b], needlePoints, isSewStartPointOverlap: false, punchPoints };

  function built(overlap = false): CanvasManager {
    const m = manager();
    m.lod.currentLOD = LODLevel.MEDIUM;
    m.destroy();
    m.rebuildIndexes({ ...readBack, isSewStartPointOverlap: overlap });
    m.buildNeedlePoints(view, needlePoints, overlap);
    m.buildPunchPoints(view, punchPoints);
    m.buildOutlineMasks([a, b], view);
    return m;
  }

  it('picks the needle points the layer shows; the start point only when it overlaps', () => {
    const m = built();
    expect(m.needlePointGraphics.pick(1010, 495)).toBe(b.needlePoints[1]);
    expect(m.needlePointGraphics.pick(-300, -300)).toBeNull();
    expect(m.needlePointGraphics.pickAll(5, 5)).toEqual([a.needlePoints[0]]);
    expect(built(true).needlePointGraphics.pick(-300, -300)).toBe(start);
  });

  it('picks punch points and outlines, and finds the rectangle selection', () => {
    const m = built();
    expect(m.punchPointGraphics.pick(990, 10)).toBe(punchPoints[1]);
    // The outline threshold at scale 1 is 10 units.
    expect(m.outlineMaskGraphics.pickOutline(500, 495)).toBe(b);
    expect(m.outlineMaskGraphics.pickOutline(500, 250)).toBeNull();
    expect(m.spatialIndex.findNeedlePointsInRect(-10, -10, 2000, 10)).toEqual(a.needlePoints);
  });

  it('picks nothing once the layers are destroyed, and the new read-back after the rebuild', () => {
    const m = built();
    m.destroy();
    expect(m.needlePointGraphics.pick(0, 0)).toBeNull();
    expect(m.outlineMaskGraphics.pickOutline(500, 0)).toBeNull();
    expect(m.spatialIndex.pickNeedlePoint(100, 0, 0)).toBeNull();
    const moved = outlineThrough(0, [
      [5000, 0],
      [6000, 0],
    ]);
    m.rebuildIndexes({
      outlines: [moved],
      needlePoints: [start, ...moved.needlePoints],
      isSewStartPointOverlap: false,
      punchPoints: [],
    });
    m.buildNeedlePoints(view, [start, ...moved.needlePoints], false);
    expect(m.needlePointGraphics.pick(0, 0)).toBeNull();
    expect(m.needlePointGraphics.pick(5001, 0)).toBe(moved.needlePoints[0]);
  });
});
