// The selection rules of the point controllers, driven through the canvas event bus as the layers
// emit: clicks and Ctrl-clicks, the drag threshold, keyboard navigation, focus, read-backs, the
// spline handle, and the point operations' calls and read-backs (with a recording engine).
import { afterEach, describe, expect, it } from 'vitest';
import { EErrorCode, EPunchPointAttr, type Point, type QorLibModule } from '@/engine';
import { canvasEventBus, CanvasEvents, type CanvasEventName } from '@/canvas/canvasEventBus';
import { VELMORA_THEME } from '@/state/canvasThemes';
import { EditState, EditStateKind } from '@/state/editState';
import { defaultViewSettings } from '@/state/editorChannels';
import type { NeedlePointRecord, PunchPointRecord } from '@/state/records';
import { needlePoint, punchPoint } from '@/testing/programRecords';
import { NeedlePointController } from './NeedlePointController';
import { PunchPointController } from './PunchPointController';
import type { SelectionControllerOptions } from './SelectionController';
import type { SelectionCanvas } from './selectionCanvas';

type Call = [string, ...unknown[]];

function recorder<T extends object>(answer: (name: string, args: unknown[]) => unknown = () => undefined) {
  const calls: Call[] = [];
  const target = new Proxy({} as T, {
    get(_, name: string) {
      return (...args: unknown[]) => {
        calls.push([name, ...args]);
        return answer(name, args);
      };
    },
  });
  const named = (name: string) => calls.filter((c) => c[0] === name).map((c) => c.slice(1));
  return { target, calls, named };
}

interface Mods {
  ctrl?: boolean;
  alt?: boolean;
  button?: number;
}

/** The pointer event of a gesture, recording whether the controller stopped it. */
function raw(mods: Mods = {}) {
  const e = { button: mods.button ?? 0, ctrlKey: !!mods.ctrl, altKey: !!mods.alt, stopped: false };
  return Object.assign(e, { stopPropagation: () => (e.stopped = true) });
}

const COLORS = VELMORA_THEME.light;

function setUp<T extends NeedlePointRecord | PunchPointRecord>(
  make: 'needle' | 'punch',
  options: { engine?: (name: string, args: unknown[]) => unknown } = {},
) {
  const canvas = recorder<SelectionCanvas>();
  const engine = recorder<QorLibModule>(options.engine ?? (() => EErrorCode.SUCCESS));
  const editState = new EditState();
  const published: T[][] = [];
  const errors: number[] = [];
  let readBacks = 0;
  const pointer = { x: 0, y: 0 };
  const common = {
    canvas: canvas.target,
    programmer: engine.target,
    bus: canvasEventBus,
    editState,
    getViewSettings: defaultViewSettings,
    colors: () => COLORS,
    getLatestSnapPoint: () => ({ ...pointer }),
    setTargetObjects: (objects: T[]) => published.push(objects),
    setCursor: () => {},
    notifyEditError: (code: number) => errors.push(code),
    onActionEnd: () => readBacks++,
  };
  const controller =
    make === 'needle'
      ? new NeedlePointController({
          ...(common as unknown as SelectionControllerOptions<NeedlePointRecord>),
          maxPitch: 254,
          getOutlines: () => [],
        })
      : new PunchPointController(common as never);
  const down: CanvasEventName =
    make === 'needle' ? CanvasEvents.NEEDLE_POINT_MOUSE_DOWN : CanvasEvents.PUNCH_POINT_MOUSE_DOWN;
  const click: CanvasEventName = make === 'needle' ? CanvasEvents.NEEDLE_POINT_CLICK : CanvasEvents.PUNCH_POINT_CLICK;
  const at = (p: Point, e: unknown = raw()) => ({ localX: p.x, localY: p.y, rawEvent: e as never });
  const gestures = {
    press(object: T, mods: Mods = {}, where: Point = object) {
      const e = raw(mods);
      canvasEventBus.emit(down, at(where, e), object);
      return e;
    },
    click(object: T, mods: Mods = {}) {
      const e = raw(mods);
      canvasEventBus.emit(click, at(object, e), object);
      canvasEventBus.emit(CanvasEvents.CANVAS_MOUSE_CLICK, at(object, e));
    },
    move(p: Point) {
      Object.assign(pointer, p);
      canvasEventBus.emit(CanvasEvents.CANVAS_MOUSE_MOVE, at(p));
    },
    release(p: Point, mods: Mods = {}) {
      Object.assign(pointer, p);
      canvasEventBus.emit(CanvasEvents.CANVAS_MOUSE_UP, at(p, raw(mods)));
    },
    canvasClick(p: Point) {
      Object.assign(pointer, p);
      canvasEventBus.emit(CanvasEvents.CANVAS_MOUSE_CLICK, at(p, raw()));
    },
  };
  return {
    controller,
    canvas,
    engine,
    editState,
    published,
    errors,
    readBacks: () => readBacks,
    ...gestures,
  };
}

/** Two outlines of three needle points each, 100 units apart. */
const NEEDLE_POINTS = [0, 1].flatMap((o) => [0, 1, 2].map((i) => needlePoint(o, i, i * 100, o * 300)));
const keysOf = (c: { getSelectedObjects(): { outlineIndex: number }[] }) =>
  c.getSelectedObjects().map((p) => {
    const r = p as unknown as { outlineIndex: number; needlePointIndex?: number; punchPointIndex?: number };
    return `${r.outlineIndex}-${r.needlePointIndex ?? r.punchPointIndex}`;
  });

function needleSetUp(points: NeedlePointRecord[] = NEEDLE_POINTS) {
  const h = setUp<NeedlePointRecord>('needle');
  const c = h.controller as NeedlePointController;
  c.refresh(points);
  const point = (key: string) => points.find((p) => `${p.outlineIndex}-${p.needlePointIndex}` === key)!;
  const select = (...keys: string[]) => c.selectObjects(keys.map(point));
  return { ...h, c, point, select };
}

afterEach(() => canvasEventBus.clear());

describe('pointer on a point', () => {
  type Step = ['press' | 'click' | 'press-click', string, Mods?];
  const cases: [string, string[], Step[], string[]][] = [
    ['a click makes the point the only selected one', ['0-0', '0-1'], [['press-click', '1-1']], ['1-1']],
    ['a press alone already selects an unselected point', ['0-0'], [['press', '0-2']], ['0-2']],
    [
      'a press on a selected point keeps the others until the click',
      ['0-0', '0-1'],
      [['press', '0-1']],
      ['0-0', '0-1'],
    ],
    [
      'a Ctrl-press on an unselected point adds it, and its click does not remove it again',
      ['0-0'],
      [['press-click', '0-1', { ctrl: true }]],
      ['0-0', '0-1'],
    ],
    ['a Ctrl-click on a selected point removes it', ['0-0', '0-1'], [['press-click', '0-1', { ctrl: true }]], ['0-0']],
    [
      'a second Ctrl-click on a point just added removes it',
      ['0-0'],
      [
        ['press-click', '0-1', { ctrl: true }],
        ['press-click', '0-1', { ctrl: true }],
      ],
      ['0-0'],
    ],
    ['with Alt nothing changes', ['0-0'], [['press-click', '0-1', { alt: true }]], ['0-0']],
    ['the right button changes nothing', ['0-0'], [['press-click', '0-1', { button: 2 }]], ['0-0']],
  ];

  it.each(cases)('%s', (_, initial, steps, expected) => {
    const h = needleSetUp();
    h.select(...initial);
    for (const [kind, key, mods] of steps) {
      if (kind !== 'click') h.press(h.point(key), mods);
      if (kind !== 'press') h.click(h.point(key), mods);
    }
    expect(keysOf(h.c)).toEqual(expected);
    // Nothing was sent to the engine.
    expect(h.engine.calls).toEqual([]);
  });

  it('a taken press does not reach the canvas; an ignored one does', () => {
    const h = needleSetUp();
    expect(h.press(h.point('0-0')).stopped).toBe(true);
    expect(h.press(h.point('0-1'), { alt: true }).stopped).toBe(false);
    h.editState.dispatch({ type: 'input-mode', mode: 'line' });
    expect(h.press(h.point('0-1')).stopped).toBe(false);
    expect(keysOf(h.c)).toEqual(['0-0']);
  });

  it('each selection change is published in the order of the read-back', () => {
    const h = needleSetUp();
    h.published.length = 0;
    h.press(h.point('1-0'));
    h.click(h.point('1-0'));
    h.press(h.point('0-2'), { ctrl: true });
    expect(h.published.at(-1)!.map((p) => `${p.outlineIndex}-${p.needlePointIndex}`)).toEqual(['0-2', '1-0']);
  });
});

describe('dragging', () => {
  // The press is 3 units off the point: the drag measures from the point itself.
  const cases: [string, Point, boolean][] = [
    ['5 units across is not beyond the threshold', { x: 5, y: 0 }, false],
    ['3 by 4 (squared 25) is not beyond it', { x: 3, y: -4 }, false],
    ['4 by 4 (squared 32) is beyond it', { x: 4, y: 4 }, true],
    ['5.1 units back is beyond it', { x: -5.1, y: 0 }, true],
  ];

  it.each(cases)('%s', (_, offset, moves) => {
    const h = needleSetUp();
    const p = h.point('0-1');
    h.press(p, {}, { x: p.x + 3, y: p.y });
    h.move({ x: p.x + offset.x, y: p.y + offset.y });
    expect(h.editState.getState()).toBe(moves ? EditStateKind.NEEDLE_POINT_MOVE : EditStateKind.SELECT);
    h.release({ x: p.x + offset.x, y: p.y + offset.y });
    const rounded = { x: Math.round(offset.x), y: Math.round(offset.y) };
    expect(h.engine.named('MoveNeedlePoints')).toEqual(moves ? [[[{ outlineIndex: 0, pointIndex: 1 }], rounded]] : []);
    expect(h.readBacks()).toBe(moves ? 1 : 0);
    expect(h.editState.getState()).toBe(EditStateKind.SELECT);
  });

  it('moves the selection as it was at the press, with ghosts that follow the pointer', () => {
    const h = needleSetUp();
    h.select('0-0', '1-2');
    h.press(h.point('1-2'));
    h.move({ x: 230, y: 300 });
    h.move({ x: 250, y: 320 });
    const names = h.canvas.calls.map((c) => c[0]);
    expect(names.filter((n) => n.endsWith('Ghosts') || n.endsWith('GhostsPos'))).toEqual([
      'buildGhosts',
      'updateGhostsPos',
      'updateGhostsPos',
    ]);
    expect(h.canvas.named('updateGhostsPos').at(-1)![2]).toEqual({ x: 50, y: 20 });
    h.release({ x: 250, y: 320 });
    expect(h.engine.named('MoveNeedlePoints')).toEqual([
      [
        [
          { outlineIndex: 0, pointIndex: 0 },
          { outlineIndex: 1, pointIndex: 2 },
        ],
        { x: 50, y: 20 },
      ],
    ]);
    expect(h.canvas.named('destroyGhosts')).toEqual([['needlePoint']]);
    // The click that the release makes keeps the dragged selection.
    h.click(h.point('1-2'));
    expect(keysOf(h.c)).toEqual(['0-0', '1-2']);
  });

  it('a press on an unselected point lying on a selected one drags the selected one and keeps the selection', () => {
    const stacked = [...NEEDLE_POINTS, needlePoint(2, 0, 100, 0)];
    const h = needleSetUp(stacked);
    h.select('0-1', '1-0');
    h.press(h.point('2-0'));
    expect(keysOf(h.c)).toEqual(['0-1', '1-0']);
    h.move({ x: 100, y: 40 });
    h.release({ x: 100, y: 40 });
    expect(h.engine.named('MoveNeedlePoints')[0]).toEqual([
      [
        { outlineIndex: 0, pointIndex: 1 },
        { outlineIndex: 1, pointIndex: 0 },
      ],
      { x: 0, y: 40 },
    ]);
  });

  it('a refused move is reported and still ends the drag with a read-back', () => {
    const h = setUp<NeedlePointRecord>('needle', { engine: () => EErrorCode.FAIL });
    const c = h.controller as NeedlePointController;
    c.refresh(NEEDLE_POINTS);
    h.press(NEEDLE_POINTS[0]);
    h.move({ x: 40, y: 0 });
    h.release({ x: 40, y: 0 });
    expect(h.errors).toEqual([EErrorCode.FAIL]);
    expect(h.readBacks()).toBe(1);
    expect(h.editState.getState()).toBe(EditStateKind.SELECT);
  });

  it('the pointer leaving the canvas ends a drag without moving anything', () => {
    const h = needleSetUp();
    h.press(h.point('0-0'));
    h.move({ x: 50, y: 0 });
    canvasEventBus.emit(CanvasEvents.CANVAS_MOUSE_OUTSIDE, { localX: 0, localY: 0, rawEvent: null });
    h.release({ x: 50, y: 0 });
    expect(h.engine.calls).toEqual([]);
    expect(h.editState.getState()).toBe(EditStateKind.SELECT);
    expect(h.canvas.named('destroyGhosts')).toEqual([['needlePoint']]);
  });
});

describe('keyboard navigation', () => {
  type Op = 'next' | 'previous' | 'adjacentNext' | 'adjacentPrevious' | 'all';
  const run = (c: NeedlePointController, op: Op) =>
    ({
      next: () => c.selectNext(),
      previous: () => c.selectPrevious(),
      adjacentNext: () => c.toggleAdjacentNext(),
      adjacentPrevious: () => c.toggleAdjacentPrevious(),
      all: () => c.selectAll(),
    })[op]();
  // Positions in the read-back: 0-0, 0-1, 0-2, 1-0, 1-1, 1-2.
  const cases: [string, string[], [Op, string[]][]][] = [
    [
      'next and previous wrap at both ends',
      ['1-2'],
      [
        ['next', ['0-0']],
        ['previous', ['1-2']],
      ],
    ],
    ['next steps from the first selected point, alone', ['0-1', '1-1'], [['next', ['0-2']]]],
    [
      'Shift grows upwards from the anchor and shrinks back',
      ['0-1'],
      [
        ['adjacentNext', ['0-1', '0-2']],
        ['adjacentNext', ['0-1', '0-2', '1-0']],
        ['adjacentPrevious', ['0-1', '0-2']],
        ['adjacentPrevious', ['0-1']],
        ['adjacentPrevious', ['0-0', '0-1']],
      ],
    ],
    [
      'an anchor above the low end shrinks from below',
      ['0-1'],
      [
        ['adjacentPrevious', ['0-0', '0-1']],
        ['adjacentNext', ['0-1']],
      ],
    ],
    ['nothing grows past the first point', ['0-0'], [['adjacentPrevious', ['0-0']]]],
    [
      'with everything selected, growing upwards does nothing and downwards drops the last',
      [],
      [
        ['all', ['0-0', '0-1', '0-2', '1-0', '1-1', '1-2']],
        ['adjacentNext', ['0-0', '0-1', '0-2', '1-0', '1-1', '1-2']],
        ['adjacentPrevious', ['0-0', '0-1', '0-2', '1-0', '1-1']],
      ],
    ],
    [
      'with nothing selected nothing happens',
      [],
      [
        ['next', []],
        ['adjacentNext', []],
        ['adjacentPrevious', []],
      ],
    ],
  ];

  it.each(cases)('%s', (_, initial, ops) => {
    const h = needleSetUp();
    if (initial.length) h.select(...initial);
    for (const [op, expected] of ops) {
      run(h.c, op);
      expect([op, keysOf(h.c)]).toEqual([op, expected]);
    }
  });

  it('a key move sends the selection to the engine once and reads back; with nothing selected nothing', () => {
    const h = needleSetUp();
    h.c.moveByKey({ x: 10, y: 0 });
    expect(h.engine.calls).toEqual([]);
    h.select('0-2');
    h.c.moveByKey({ x: 0, y: -50 });
    expect(h.engine.named('MoveNeedlePoints')).toEqual([[[{ outlineIndex: 0, pointIndex: 2 }], { x: 0, y: -50 }]]);
    expect(h.readBacks()).toBe(1);
  });
});

describe('focus', () => {
  it('a selection puts the focus, unmarked, on its first point; Ctrl-arrows move it with the marker; space toggles', () => {
    const h = needleSetUp();
    h.select('1-1', '0-2');
    expect(h.c.getFocusedObject()).toBe(h.point('0-2'));
    expect(h.c.isFocusMarkerShown()).toBe(false);
    h.c.focusNext();
    expect(h.c.getFocusedObject()).toBe(h.point('1-0'));
    expect(h.canvas.named('buildFocus').at(-1)).toEqual(['needlePoint', h.point('1-0'), defaultViewSettings()]);
    expect(keysOf(h.c)).toEqual(['0-2', '1-1']);
    h.c.toggleFocused();
    expect(keysOf(h.c)).toEqual(['0-2', '1-0', '1-1']);
    h.c.toggleFocused();
    expect(keysOf(h.c)).toEqual(['0-2', '1-1']);
  });

  it('wraps at both ends', () => {
    const h = needleSetUp();
    h.select('0-0');
    h.c.focusPrevious();
    expect(h.c.getFocusedObject()).toBe(h.point('1-2'));
    h.c.focusNext();
    expect(h.c.getFocusedObject()).toBe(h.point('0-0'));
  });

  it('clearing the selection removes the focus and its marker', () => {
    const h = needleSetUp();
    h.select('0-1');
    h.c.focusNext();
    h.c.clearSelection();
    expect(h.c.hasFocus()).toBe(false);
    expect(h.canvas.named('clearFocus').length).toBeGreaterThan(0);
  });

  it('a read-back without the focused point drops the focus; with it the marker is drawn at its new place', () => {
    const h = needleSetUp();
    h.select('1-2');
    h.c.focusPrevious();
    const moved = NEEDLE_POINTS.map((p) => ({ ...p, y: p.y + 10 }));
    h.c.refresh(moved);
    expect(h.c.getFocusedObject()).toBe(moved[4]);
    expect(h.canvas.named('buildFocus').at(-1)![1]).toBe(moved[4]);
    h.c.refresh(moved.slice(0, 4));
    expect(h.c.hasFocus()).toBe(false);
  });
});

describe('read-backs and selections made elsewhere', () => {
  it('a read-back keeps the selected positions that still exist, repaints and publishes them', () => {
    const h = needleSetUp();
    h.select('0-1', '1-2');
    h.canvas.calls.length = 0;
    const next = NEEDLE_POINTS.slice(0, 5).map((p) => ({ ...p, x: p.x + 1 }));
    h.c.refresh(next);
    expect(keysOf(h.c)).toEqual(['0-1']);
    expect(h.c.getSelectedObjects()[0]).toBe(next[1]);
    expect(h.published.at(-1)).toEqual([next[1]]);
    expect(h.canvas.calls.map((c) => c[0])).toEqual(['updateGraphicsColorAll', 'updateGraphicsColor']);
    expect(h.canvas.calls[0]).toEqual(['updateGraphicsColorAll', 'needlePoint', COLORS.needlePointColor]);
    expect(h.canvas.calls[1]).toEqual(['updateGraphicsColor', 'needlePoint', [next[1]], COLORS.selectionColor]);
  });

  it('a selection from a tree is applied with the current records and not published again; the same keys change nothing', () => {
    const h = needleSetUp();
    h.select('0-0');
    const count = h.published.length;
    h.canvas.calls.length = 0;
    h.c.updateSelection([{ ...h.point('0-0') }]);
    expect(h.canvas.calls).toEqual([]);
    h.c.updateSelection([{ ...h.point('1-1') }, { ...h.point('0-2') }]);
    expect(h.c.getSelectedObjects()).toEqual([h.point('0-2'), h.point('1-1')]);
    expect(h.c.getSelectedObjects()[0]).toBe(h.point('0-2'));
    expect(h.published.length).toBe(count);
  });

  it('the needle list leaves out its first entry (the start point) unless the first outline starts there', () => {
    const start = needlePoint(0, 0, -500, -500);
    const h = needleSetUp();
    h.c.refresh([start, ...NEEDLE_POINTS.slice(1)], false);
    expect(h.c.getObjects()).toEqual(NEEDLE_POINTS.slice(1));
    h.c.refresh(NEEDLE_POINTS, true);
    expect(h.c.getObjects()).toEqual(NEEDLE_POINTS);
  });

  it('init clears the selection and paints every point in its normal colour', () => {
    const h = needleSetUp();
    h.select('0-0');
    h.canvas.calls.length = 0;
    h.c.init();
    expect(keysOf(h.c)).toEqual([]);
    expect(h.canvas.named('updateGraphicsColorAll')).toEqual([['needlePoint', COLORS.needlePointColor]]);
    expect(h.published.at(-1)).toEqual([]);
  });

  it('destroy stops listening', () => {
    const h = needleSetUp();
    h.c.destroy();
    h.press(h.point('0-0'));
    expect(keysOf(h.c)).toEqual([]);
  });
});

describe('needle-point operations', () => {
  it('delete sends the selected points, clears the selection and reads back, also when refused', () => {
    for (const code of [EErrorCode.SUCCESS, EErrorCode.FAIL]) {
      const h = setUp<NeedlePointRecord>('needle', { engine: () => code });
      const c = h.controller as NeedlePointController;
      c.refresh(NEEDLE_POINTS);
      c.selectObjects([NEEDLE_POINTS[4], NEEDLE_POINTS[1]]);
      c.delete();
      expect(h.engine.named('DeleteNeedlePoints')).toEqual([
        [
          [
            { outlineIndex: 0, pointIndex: 1 },
            { outlineIndex: 1, pointIndex: 1 },
          ],
        ],
      ]);
      expect([keysOf(c), h.readBacks(), h.errors]).toEqual([[], 1, [code]]);
      canvasEventBus.clear();
    }
  });

  it('adding: a ghost of the one selected point follows the pointer and the next left click adds there', () => {
    const h = needleSetUp();
    expect(h.c.startAdd()).toBe(false);
    h.select('0-1', '0-2');
    expect(h.c.startAdd()).toBe(false);
    h.c.clearSelection();
    h.select('0-1');
    expect(h.c.startAdd()).toBe(true);
    expect(h.editState.getState()).toBe(EditStateKind.NEEDLE_POINT_ADD);
    h.move({ x: 130.4, y: 60 });
    expect(h.canvas.named('updateGhostsPos').at(-1)![2]).toEqual({ x: 30, y: 60 });
    h.canvasClick({ x: 130.6, y: 60 });
    expect(h.engine.named('AddNeedlePoint')).toEqual([
      [
        { outlineIndex: 0, pointIndex: 1 },
        { x: 131, y: 60 },
      ],
    ]);
    expect([keysOf(h.c), h.readBacks(), h.editState.getState()]).toEqual([[], 1, EditStateKind.SELECT]);
    expect(h.canvas.named('destroyGhosts')).toEqual([['needlePoint']]);
  });
});

/** Outline 0: a polyline start, two spline points, a line end; outline 1: a circle. */
const PUNCH_POINTS = [
  punchPoint(0, 0, 0, 0, EPunchPointAttr.ATTR_NONE),
  punchPoint(0, 1, 100, 100, EPunchPointAttr.SPLINE),
  punchPoint(0, 2, 200, 0, EPunchPointAttr.SPLINE),
  punchPoint(0, 3, 300, 0, EPunchPointAttr.LINE),
  punchPoint(1, 0, 1000, 0, EPunchPointAttr.ATTR_NONE),
  punchPoint(1, 1, 900, 0, EPunchPointAttr.CIRCLE),
];

function punchSetUp(options: { engine?: (name: string, args: unknown[]) => unknown } = {}) {
  const h = setUp<PunchPointRecord>('punch', options);
  const c = h.controller as PunchPointController;
  c.refresh(PUNCH_POINTS);
  return { ...h, c };
}

describe('punch-point operations', () => {
  const cases: [string, 'addPunchPoint' | 'dividePunchPoint', number, boolean][] = [
    ['an added point reads back, then clears the selection', 'addPunchPoint', EErrorCode.SUCCESS, true],
    ['a refused addition is reported and keeps the selection', 'addPunchPoint', EErrorCode.FAIL, false],
    ['a division reads back, then clears the selection', 'dividePunchPoint', EErrorCode.SUCCESS, true],
    [
      'a division that does nothing is reported and keeps the selection',
      'dividePunchPoint',
      EErrorCode.DONE_NOTHING,
      false,
    ],
  ];

  it.each(cases)('%s', (_, op, code, done) => {
    let selectedAtReadBack: string[] | null = null;
    const h = punchSetUp({ engine: () => code });
    const c = h.c;
    c.selectObjects([PUNCH_POINTS[2]]);
    const readBack = c['options'].onActionEnd;
    c['options'].onActionEnd = () => {
      selectedAtReadBack = keysOf(c);
      readBack();
    };
    expect(c[op]()).toBe(code);
    const call = op === 'addPunchPoint' ? 'AddPunchPoint' : 'DividePunchPoint';
    expect(h.engine.named(call)).toEqual([[{ outlineIndex: 0, pointIndex: 2 }]]);
    expect(selectedAtReadBack).toEqual(done ? ['0-2'] : null);
    expect(keysOf(c)).toEqual(done ? [] : ['0-2']);
    expect(h.errors).toEqual(done ? [] : [code]);
  });

  it('with other than one point selected neither runs', () => {
    const h = punchSetUp();
    expect(h.c.addPunchPoint()).toBeNull();
    h.c.selectObjects([PUNCH_POINTS[1], PUNCH_POINTS[2]]);
    expect(h.c.dividePunchPoint()).toBeNull();
    expect(h.engine.calls).toEqual([]);
  });

  it('a drag moves the punch points through the engine', () => {
    const h = punchSetUp();
    h.press(PUNCH_POINTS[3]);
    h.move({ x: 320, y: -40 });
    h.release({ x: 320, y: -40 });
    expect(h.engine.named('MovePunchPoints')).toEqual([[[{ outlineIndex: 0, pointIndex: 3 }], { x: 20, y: -40 }]]);
  });
});

describe('spline handle', () => {
  const deg = (d: number) => (d * Math.PI) / 180;
  /** The handle shown on the spline point (100, 100) with the engine's tangent at `start` degrees, released towards `end`. */
  function turn(start: number, end: number) {
    const h = punchSetUp({
      engine: (name, args) => {
        if (name !== 'GetPunchPointTangent') return EErrorCode.SUCCESS;
        const ref = args[0] as { pointIndex: number };
        const radian = ref.pointIndex === 1 ? deg(start) : 0;
        return { tangentX: Math.cos(radian) * 20000, tangentY: Math.sin(radian) * 20000, radian };
      },
    });
    const p = PUNCH_POINTS[1];
    h.press(p);
    h.click(p);
    const payload = (a: number) => ({
      localX: p.x + 50 * Math.cos(deg(a)),
      localY: p.y + 50 * Math.sin(deg(a)),
      rawEvent: null,
    });
    canvasEventBus.emit(CanvasEvents.SPLINE_HANDLE_DOWN, payload(start), p);
    expect(h.editState.getState()).toBe(EditStateKind.SPLINE_HANDLE_ROTATE);
    canvasEventBus.emit(CanvasEvents.SPLINE_HANDLE_ROTATE, payload(end), p);
    canvasEventBus.emit(CanvasEvents.SPLINE_HANDLE_UP, payload(end), p);
    return h;
  }

  const cases: [number, number, number][] = [
    [30, 30, 0],
    [0, 90, 90],
    [170, -170, -340],
    [-90, 90, 180],
    [-170, 170, 340],
  ];

  it.each(cases)('from %d to %d degrees sends a change of %d', (start, end, change) => {
    const h = turn(start, end);
    const [[ref, sent]] = h.engine.named('ChangePunchPointSplineAttr') as [[unknown, number]];
    expect(ref).toEqual({ outlineIndex: 0, pointIndex: 1 });
    expect(sent).toBeCloseTo(change, 9);
    expect([h.readBacks(), h.editState.getState(), h.c.splineHandle.phase]).toEqual([
      1,
      EditStateKind.SELECT,
      'hidden',
    ]);
    expect(h.canvas.named('destroySplineHandle').length).toBeGreaterThan(0);
  });

  it('is shown on one selected spline point only, in its tangent direction', () => {
    const h = turn(45, 45);
    expect(h.canvas.named('buildSplineHandle')[0].slice(0, 2)).toEqual([PUNCH_POINTS[1], deg(45)]);
    const other = punchSetUp({ engine: () => ({ tangentX: 0, tangentY: 0, radian: 0 }) });
    other.press(PUNCH_POINTS[3]);
    other.click(PUNCH_POINTS[3]);
    other.c.selectObjects([PUNCH_POINTS[2]]);
    other.press(PUNCH_POINTS[1], { ctrl: true });
    other.click(PUNCH_POINTS[1], { ctrl: true });
    expect(other.canvas.named('buildSplineHandle')).toEqual([]);
  });

  it('while turning, the outline is previewed run by run with the turned tangent', () => {
    const h = turn(0, 90);
    // What the last redraw (after its clearing) drew.
    const names = h.canvas.calls.map((c) => c[0]);
    const commands = h.canvas.calls
      .slice(names.lastIndexOf('clearInputPreview'))
      .filter((c) => c[0] === 'renderInputPreview')
      .map((c) => c[1] as { kind: string; points: { tangentX?: number; tangentY?: number }[] });
    expect(commands.map((c) => c.kind)).toEqual(['spline-with-tangent', 'polyline']);
    const turned = commands[0].points[1];
    expect(turned.tangentX).toBeCloseTo(0, 6);
    expect(turned.tangentY).toBeCloseTo(20000, 6);
  });

  it('a click on empty canvas removes it', () => {
    const h = punchSetUp({ engine: () => ({ tangentX: 20000, tangentY: 0, radian: 0 }) });
    h.press(PUNCH_POINTS[2]);
    h.click(PUNCH_POINTS[2]);
    expect(h.c.splineHandle.phase).toBe('shown');
    h.canvasClick({ x: 5000, y: 5000 });
    expect(h.c.splineHandle.phase).toBe('hidden');
  });
});
