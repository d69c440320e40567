// Needle points and punch points edited through the editor controller against the real engine:
// pointer gestures as the canvas layers emit them (the press picked through the spatial index),
// snapping while dragging, the rectangle selection, key moves, deleting, adding and dividing, each
// checked on what the engine then holds.
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { EErrorCode, type Point, type QorLibModule } from '@/engine';
import { canvasEventBus, CanvasEvents, type CanvasEventName } from '@/canvas/canvasEventBus';
import { SpatialIndex } from '@/canvas/spatialIndex';
import type { SnapResult } from '@/canvas/snapTypes';
import { DEFAULT_MACHINE, machineLimits } from '@/services/machines';
import { EditState, EditStateKind, useEditState } from '@/state/editState';
import { defaultViewSettings, type DisplayMode } from '@/state/editorChannels';
import { OutlineClipboard } from '@/state/outlineClipboard';
import { QOR_PROPERTY_DEFAULTS } from '@/state/propertyValues';
import type { NeedlePointRecord, PunchPointRecord, QorData } from '@/state/records';
import { defaultSettings } from '@/state/settings';
import { loadNodeEngine, nodeEngineBuilt } from '@/testing/nodeEngine';
import { EditorController, type ConfirmDialogRequest, type EditorCallbacks } from './EditorController';
import type { EditorCanvas } from './editorCanvas';

/** A canvas that draws nothing but keeps a real spatial index of each read-back and the last snap shown. */
function indexingCanvas() {
  const index = new SpatialIndex();
  const shown: { snap: SnapResult | null } = { snap: null };
  const canvas = new Proxy({} as EditorCanvas, {
    get(_, name: string) {
      if (name === 'spatialIndex') return index;
      return (...args: unknown[]) => {
        if (name === 'rebuildIndexes') {
          const data = args[0] as QorData;
          index.rebuildNeedlePointsIndex(data.isSewStartPointOverlap ? data.needlePoints : data.needlePoints.slice(1));
          index.rebuildPunchPointsIndex(data.punchPoints);
          index.rebuildOutlineMaskIndex(data.outlines);
        }
        if (name === 'updateSnapIndicator') shown.snap = args[0] as SnapResult;
        return name === 'init' ? Promise.resolve() : undefined;
      };
    },
  });
  return { canvas, index, shown };
}

/** The pick radius of the layers at the detail level, in pixels = units at scale 1. */
const PICK = 20;

interface Mods {
  ctrl?: boolean;
}

describe.skipIf(!nodeEngineBuilt)('point editing with the engine', () => {
  let Q: QorLibModule;

  beforeAll(async () => {
    Q = await loadNodeEngine();
  });

  beforeEach(() => {
    const [left, top, right, bottom, maxStitches, maxPitch, connectStep, maxFileSize] = machineLimits(DEFAULT_MACHINE);
    Q.Init(0, left, top, right, bottom, false, 0, 0, 0, 0, maxStitches, maxPitch, connectStep, maxFileSize);
    Q.SetForceAppendToEnd(true);
    // Outline 0: a polyline (0, 0), (400, 0), (400, 400) with stitches every 40 units; outline 1:
    // four stitches without punch points.
    const line = Q.InputData('line', [
      { x: 0, y: 0 },
      { x: 400, y: 0 },
      { x: 400, y: 400 },
    ]);
    const stitches = Q.InputData(
      'stitch',
      [0, 40, 80, 120].map((dx) => ({ x: 1000 + dx, y: 0 })),
    );
    expect([line, stitches]).toEqual([EErrorCode.SUCCESS, EErrorCode.SUCCESS]);
  });

  afterEach(() => {
    canvasEventBus.clear();
    EditState.resetInstance();
    OutlineClipboard.resetInstance();
  });

  function make(mode: DisplayMode, settings = defaultSettings()) {
    const { canvas, index, shown } = indexingCanvas();
    const errors: number[] = [];
    const dialogs: ConfirmDialogRequest[] = [];
    const published: Record<string, unknown[]> = {};
    const callbacks = new Proxy({} as EditorCallbacks, {
      get(_, name: string) {
        if (name === 'notifyEditError') return (code: number) => errors.push(code);
        if (name === 'showConfirmDialog') return (d: ConfirmDialogRequest) => dialogs.push(d);
        return (value: unknown) => (published[name] ??= []).push(value);
      },
    });
    const c = new EditorController({
      programmer: Q,
      settings,
      darkMode: 'light',
      viewSettings: defaultViewSettings(),
      propertyValues: { ...QOR_PROPERTY_DEFAULTS },
      callbacks,
      createCanvas: () => canvas,
      t: (key) => `t:${key}`,
    });
    c.readQorFile();
    c.updateDisplayMode(mode);
    const needle = mode === 'edit-needle-point';
    const events = needle
      ? { down: CanvasEvents.NEEDLE_POINT_MOUSE_DOWN, click: CanvasEvents.NEEDLE_POINT_CLICK }
      : { down: CanvasEvents.PUNCH_POINT_MOUSE_DOWN, click: CanvasEvents.PUNCH_POINT_CLICK };
    const pick = (p: Point): NeedlePointRecord | PunchPointRecord | null =>
      needle ? index.pickNeedlePoint(PICK, p.x, p.y) : index.pickPunchPoint(PICK, p.x, p.y);
    const payload = (p: Point, mods: Mods = {}) => {
      const raw = { button: 0, ctrlKey: !!mods.ctrl, altKey: false, stopped: false, stopPropagation: () => {} };
      raw.stopPropagation = () => (raw.stopped = true);
      return { localX: p.x, localY: p.y, rawEvent: raw as never, raw };
    };
    const emit = (name: CanvasEventName, e: ReturnType<typeof payload>, object?: unknown) =>
      canvasEventBus.emit(name, { localX: e.localX, localY: e.localY, rawEvent: e.rawEvent }, object);
    let pressed: NeedlePointRecord | PunchPointRecord | null = null;
    const gestures = {
      /** A left press: on the point under the pointer, else (or when the point leaves it) on the canvas. */
      press(p: Point, mods: Mods = {}) {
        const e = payload(p, mods);
        pressed = pick(p);
        if (pressed) emit(events.down, e, pressed);
        if (!e.raw.stopped) emit(CanvasEvents.CANVAS_MOUSE_DOWN, e);
      },
      move(p: Point, mods: Mods = {}) {
        emit(CanvasEvents.CANVAS_MOUSE_MOVE, payload(p, mods));
      },
      /** A left release, and the click on the point when it is pressed and released on the same one. */
      release(p: Point, mods: Mods = {}) {
        const e = payload(p, mods);
        const under = pick(p);
        emit(CanvasEvents.CANVAS_MOUSE_UP, e);
        if (pressed && under && keyOf(under) === keyOf(pressed)) {
          emit(events.click, e, under);
        }
        emit(CanvasEvents.CANVAS_MOUSE_CLICK, e);
        pressed = null;
      },
      click(p: Point, mods: Mods = {}) {
        gestures.press(p, mods);
        gestures.release(p, mods);
      },
      drag(from: Point, to: Point, mods: Mods = {}) {
        gestures.press(from, mods);
        gestures.move({ x: (from.x + to.x) / 2, y: (from.y + to.y) / 2 }, mods);
        gestures.move(to, mods);
        gestures.release(to, mods);
      },
    };
    const controller = needle ? c.needlePointController : c.punchPointController;
    const selected = () => controller.getSelectedObjects().map(keyOf);
    return { c, shown, errors, dialogs, published, selected, ...gestures };
  }

  const keyOf = (p: NeedlePointRecord | PunchPointRecord) =>
    `${p.outlineIndex}-${'needlePointIndex' in p ? p.needlePointIndex : p.punchPointIndex}`;

  /** The needle points or punch points of each outline as the engine holds them. */
  function enginePoints(kind: 'needle' | 'punch'): [number, number][][] {
    const outlines = Q.GetOutlines();
    const out = outlines.map((o) =>
      (kind === 'needle' ? o.GetNeedlePoints() : o.GetPunchPoints()).map((p): [number, number] => [p.x, p.y]),
    );
    outlines.forEach((o) => o.delete());
    return out;
  }
  const needlePoints = () => enginePoints('needle');
  const punchPoints = () => enginePoints('punch');

  describe('needle points', () => {
    it('a click selects, a Ctrl-click adds, a press and release without a drag sends nothing', () => {
      const h = make('edit-needle-point');
      const before = needlePoints();
      h.click({ x: 42, y: 3 });
      expect(h.selected()).toEqual(['0-1']);
      h.click({ x: 1080, y: 0 }, { ctrl: true });
      expect(h.selected()).toEqual(['0-1', '1-2']);
      // 4 units off, from the point's own position: not a drag.
      h.drag({ x: 1080, y: 0 }, { x: 1083, y: 0 });
      expect(h.selected()).toEqual(['1-2']);
      expect(needlePoints()).toEqual(before);
      const channel = h.published.setTargetNeedlePoints.at(-1) as NeedlePointRecord[];
      expect(channel.map(keyOf)).toEqual(['1-2']);
    });

    // The grid is 100 units; at scale 1 the snap radius is 10 units.
    const snaps: [string, Point, Point, Mods, [number, number], string][] = [
      ['snaps to the grid corner near the pointer', { x: 120, y: 0 }, { x: 197, y: 104 }, {}, [200, 100], 'grid'],
      ['snaps to a needle point near the pointer', { x: 1040, y: 0 }, { x: 1077, y: 6 }, {}, [1080, 0], 'needlePoint'],
      [
        'lands where the pointer is when nothing is near',
        { x: 120, y: 0 },
        { x: 150.4, y: 64.6 },
        {},
        [150, 65],
        'none',
      ],
      ['with Control held nothing snaps', { x: 120, y: 0 }, { x: 197, y: 104 }, { ctrl: true }, [197, 104], 'none'],
    ];

    it.each(snaps)('a drag %s', (_, from, to, mods, landed, kind) => {
      const h = make('edit-needle-point');
      // A Ctrl-press would add rather than select: the point is selected first.
      h.click(from);
      h.press(from, mods);
      h.move({ x: (from.x + to.x) / 2, y: (from.y + to.y) / 2 }, mods);
      h.move(to, mods);
      expect(useEditState().getState()).toBe(EditStateKind.NEEDLE_POINT_MOVE);
      expect(h.shown.snap?.snapKind).toBe(kind);
      h.release(to, mods);
      const outline = from.x < 1000 ? 0 : 1;
      const i = from.x < 1000 ? from.x / 40 : (from.x - 1000) / 40;
      expect(needlePoints()[outline][i]).toEqual(landed);
      // The dragged point stays selected at its new place.
      expect(h.selected()).toEqual([`${outline}-${i}`]);
      expect(h.c.needlePointController.getSelectedObjects()[0]).toMatchObject({ x: landed[0], y: landed[1] });
      expect(useEditState().getState()).toBe(EditStateKind.SELECT);
    });

    it('a rectangle dragged over empty canvas selects the points inside it, edges included', () => {
      const h = make('edit-needle-point');
      h.click({ x: 1000, y: 0 });
      h.drag({ x: 380, y: -50 }, { x: 440, y: 80 });
      expect(h.selected()).toEqual(['0-10', '0-11', '0-12']);
      h.drag({ x: 1300, y: 100 }, { x: 1040, y: 0 });
      expect(h.selected()).toEqual(['1-1', '1-2', '1-3']);
    });

    it('a key move moves the selection in the engine; in outline mode it moves nothing', () => {
      const h = make('edit-needle-point');
      h.click({ x: 1040, y: 0 });
      h.c.moveObjectsByKey({ x: 10, y: -50 });
      expect(needlePoints()[1][1]).toEqual([1050, -50]);
      expect(h.selected()).toEqual(['1-1']);
      h.c.updateDisplayMode('edit-outline');
      const before = needlePoints();
      h.c.moveObjectsByKey({ x: 10, y: 0 });
      expect(needlePoints()).toEqual(before);
    });

    it('keyboard selection steps through the points of the read-back', () => {
      const h = make('edit-needle-point');
      h.click({ x: 400, y: 400 });
      h.c.selectNextObject();
      expect(h.selected()).toEqual(['1-0']);
      h.c.toggleAdjacentNext();
      h.c.toggleAdjacentNext();
      expect(h.selected()).toEqual(['1-0', '1-1', '1-2']);
      h.c.selectAllObjects();
      expect(h.selected()).toHaveLength(25);
      h.c.updateDisplayMode('edit-punch-point');
      expect(h.c.needlePointController.getSelectedObjects()).toEqual([]);
    });

    it('Delete removes the selected points from the engine and clears the selection', () => {
      const h = make('edit-needle-point');
      h.click({ x: 1040, y: 0 });
      h.click({ x: 1080, y: 0 }, { ctrl: true });
      h.c.deleteObjects();
      expect(needlePoints()[1]).toEqual([
        [1000, 0],
        [1120, 0],
      ]);
      expect(h.selected()).toEqual([]);
    });

    it('adding: the next click after the selected point adds a needle point there, snapped', () => {
      const h = make('edit-needle-point');
      h.click({ x: 40, y: 0 });
      expect(h.c.startAddNeedlePoint()).toBe(true);
      h.move({ x: 97, y: 103 });
      h.click({ x: 97, y: 103 });
      expect(needlePoints()[0].slice(0, 4)).toEqual([
        [0, 0],
        [40, 0],
        [100, 100],
        [80, 0],
      ]);
      expect([h.selected(), useEditState().getState()]).toEqual([[], EditStateKind.SELECT]);
    });

    it('dividing an outline without punch points happens at once', () => {
      const h = make('edit-needle-point');
      h.click({ x: 1080, y: 0 });
      h.c.divideNeedlePoints();
      expect(h.dialogs).toEqual([]);
      expect(needlePoints().slice(1)).toEqual([
        [
          [1000, 0],
          [1040, 0],
          [1080, 0],
        ],
        [
          [1080, 0],
          [1120, 0],
        ],
      ]);
      expect(h.selected()).toEqual([]);
    });

    it('dividing an outline with punch points asks first and divides only on "Divide"', () => {
      const h = make('edit-needle-point');
      h.click({ x: 400, y: 200 });
      h.c.divideNeedlePoints();
      expect(
        h.dialogs.map(({ header, message, acceptLabel, rejectLabel }) => [header, message, acceptLabel, rejectLabel]),
      ).toEqual([['t:confirm.confirm', 't:confirm.divide_confirm', 't:confirm.divide', 't:confirm.cancel']]);
      expect(needlePoints()).toHaveLength(2);
      h.dialogs[0].accept();
      const outlines = needlePoints();
      expect(outlines).toHaveLength(3);
      expect(outlines[0].at(-1)).toEqual([400, 200]);
      expect(outlines[1][0]).toEqual([400, 200]);
    });
  });

  describe('punch points', () => {
    it('a drag moves a punch point, snapped to the grid, and the outline is stitched anew', () => {
      const h = make('edit-punch-point');
      h.drag({ x: 400, y: 400 }, { x: 497, y: 396 });
      expect(punchPoints()[0]).toEqual([
        [0, 0],
        [400, 0],
        [500, 400],
      ]);
      expect(needlePoints()[0].at(-1)).toEqual([500, 400]);
      expect(h.selected()).toEqual(['0-2']);
    });

    it('a drag onto another punch point lands on it; onto its neighbour it is refused and nothing moves', () => {
      // Without the grid and the needle points, which lie where the punch points of this program lie.
      const settings = defaultSettings();
      settings.gridSettings.visible = false;
      settings.snapSettings.snapToNeedlePoints = false;
      const h = make('edit-punch-point', settings);
      h.drag({ x: 400, y: 400 }, { x: 6, y: -7 });
      expect(h.shown.snap?.snapKind).toBe('punchPoint');
      expect(punchPoints()[0][2]).toEqual([0, 0]);
      expect(h.errors).toEqual([EErrorCode.SUCCESS]);
      const before = punchPoints();
      h.drag({ x: 0, y: 0 }, { x: 393, y: -6 });
      expect(h.errors).toHaveLength(2);
      expect(h.errors[1]).toBeGreaterThanOrEqual(EErrorCode.FAIL);
      expect(punchPoints()).toEqual(before);
      expect(useEditState().getState()).toBe(EditStateKind.SELECT);
    });

    it('a rectangle selects punch points; Ctrl-click adds and removes; Delete deletes', () => {
      const h = make('edit-punch-point');
      h.drag({ x: -50, y: -50 }, { x: 450, y: 50 });
      expect(h.selected()).toEqual(['0-0', '0-1']);
      h.click({ x: 400, y: 400 }, { ctrl: true });
      h.click({ x: 0, y: 0 }, { ctrl: true });
      expect(h.selected()).toEqual(['0-1', '0-2']);
      h.click({ x: 400, y: 400 }, { ctrl: true });
      expect(h.selected()).toEqual(['0-1']);
      h.c.deleteObjects();
      expect(punchPoints()[0]).toEqual([
        [0, 0],
        [400, 400],
      ]);
      expect(h.selected()).toEqual([]);
    });

    it('adding a punch point after the selected one reads back and then clears the selection', () => {
      const h = make('edit-punch-point');
      h.click({ x: 400, y: 0 });
      expect(h.c.addPunchPoint()).toBe(EErrorCode.SUCCESS);
      expect(punchPoints()[0]).toEqual([
        [0, 0],
        [400, 0],
        [400, 200],
        [400, 400],
      ]);
      expect(h.selected()).toEqual([]);
    });

    it('dividing at a middle punch point makes two outlines; at the first it is refused and the selection stays', () => {
      const h = make('edit-punch-point');
      h.click({ x: 0, y: 0 });
      expect(h.c.dividePunchPoint()).not.toBe(EErrorCode.SUCCESS);
      expect(h.errors).toHaveLength(1);
      expect(h.selected()).toEqual(['0-0']);
      h.click({ x: 400, y: 0 });
      expect(h.c.dividePunchPoint()).toBe(EErrorCode.SUCCESS);
      expect(punchPoints().slice(0, 2)).toEqual([
        [
          [0, 0],
          [400, 0],
        ],
        [
          [400, 0],
          [400, 400],
        ],
      ]);
      expect(h.selected()).toEqual([]);
    });
  });
});
