import { afterEach, describe, expect, it, vi } from 'vitest';
import { EditState, EditStateKind as K, nextEditState, type EditStateEvent, type EditStateKind } from './editState';

afterEach(() => EditState.resetInstance());

const ALL = Object.values(K);
const at = (state: EditStateKind) => ({ state, beforePreview: K.SELECT });
const step = (state: EditStateKind, event: EditStateEvent) => nextEditState(at(state), event).state;

describe('edit state transitions', () => {
  it.each<[EditStateKind, EditStateEvent, EditStateKind]>([
    [K.OUTLINE_MOVE, { type: 'input-mode', mode: 'select' }, K.SELECT],
    [K.SELECT, { type: 'input-mode', mode: 'pan' }, K.PAN],
    [K.PAN, { type: 'input-mode', mode: 'circle-three' }, K.INPUT],
    [K.SELECT, { type: 'input-mode', mode: 'measure' }, K.INPUT],
    [K.OUTLINE_MIRROR_COPY, { type: 'input-mode', mode: 'pan' }, K.PAN],
    [K.SELECT, { type: 'press-empty' }, K.SELECT_RECTANGLE],
    [K.PAN, { type: 'press-empty' }, K.PAN],
    [K.INPUT, { type: 'press-empty' }, K.INPUT],
    [K.SELECT_RECTANGLE, { type: 'release' }, K.SELECT],
    [K.SELECT, { type: 'drag-selected', target: 'needle-point' }, K.NEEDLE_POINT_MOVE],
    [K.SELECT, { type: 'drag-selected', target: 'punch-point' }, K.PUNCH_POINT_MOVE],
    [K.SELECT, { type: 'drag-selected', target: 'outline' }, K.OUTLINE_MOVE],
    [K.SELECT, { type: 'drag-selected', target: 'sew-start-point' }, K.SEW_START_POINT_MOVE],
    [K.SELECT, { type: 'drag-selected', target: 'image' }, K.IMAGE_MOVE],
    [K.INPUT, { type: 'drag-selected', target: 'outline' }, K.INPUT],
    [K.NEEDLE_POINT_MOVE, { type: 'release' }, K.SELECT],
    [K.PUNCH_POINT_MOVE, { type: 'release' }, K.SELECT],
    [K.OUTLINE_MOVE, { type: 'release' }, K.SELECT],
    [K.SEW_START_POINT_MOVE, { type: 'release' }, K.SELECT],
    [K.IMAGE_MOVE, { type: 'release' }, K.SELECT],
    [K.SELECT, { type: 'add-needle-point', selectedCount: 1 }, K.NEEDLE_POINT_ADD],
    [K.SELECT, { type: 'add-needle-point', selectedCount: 0 }, K.SELECT],
    [K.SELECT, { type: 'add-needle-point', selectedCount: 2 }, K.SELECT],
    [K.NEEDLE_POINT_ADD, { type: 'release' }, K.NEEDLE_POINT_ADD],
    [K.NEEDLE_POINT_ADD, { type: 'click' }, K.SELECT],
    [K.SELECT, { type: 'click' }, K.SELECT],
    [K.SELECT, { type: 'press-spline-handle' }, K.SPLINE_HANDLE_ROTATE],
    [K.SPLINE_HANDLE_ROTATE, { type: 'release' }, K.SELECT],
    [K.SELECT, { type: 'press-outline-scale-handle', hasSelectedOutlines: true }, K.OUTLINE_SCALE],
    [K.PAN, { type: 'press-outline-scale-handle', hasSelectedOutlines: true }, K.OUTLINE_SCALE],
    [K.PREVIEW, { type: 'press-outline-scale-handle', hasSelectedOutlines: true }, K.OUTLINE_SCALE],
    [K.SELECT, { type: 'press-outline-scale-handle', hasSelectedOutlines: false }, K.SELECT],
    [K.INPUT, { type: 'press-outline-scale-handle', hasSelectedOutlines: true }, K.INPUT],
    [K.OUTLINE_SCALE, { type: 'release' }, K.SELECT],
    [K.INPUT, { type: 'mirror', copy: false }, K.OUTLINE_MIRROR_MOVE],
    [K.SELECT, { type: 'mirror', copy: true }, K.OUTLINE_MIRROR_COPY],
    [K.OUTLINE_MIRROR_MOVE, { type: 'mirror-axis-done' }, K.SELECT],
    [K.OUTLINE_MIRROR_COPY, { type: 'cancel' }, K.SELECT],
    [K.OUTLINE_MIRROR_MOVE, { type: 'selection-empty' }, K.SELECT],
    [K.OUTLINE_MIRROR_MOVE, { type: 'release' }, K.OUTLINE_MIRROR_MOVE],
    [K.SELECT, { type: 'mirror-axis-done' }, K.SELECT],
    [K.PAN, { type: 'press-image-scale-handle', imageSelectedUnlocked: true }, K.IMAGE_SCALE],
    [K.SELECT, { type: 'press-image-scale-handle', imageSelectedUnlocked: false }, K.SELECT],
    [K.IMAGE_SCALE, { type: 'release' }, K.SELECT],
    [K.INPUT, { type: 'cancel' }, K.SELECT],
    [K.PAN, { type: 'cancel' }, K.PAN],
    [K.PREVIEW, { type: 'cancel' }, K.PREVIEW],
  ])('%s --%j--> %s', (from, event, to) => {
    expect(step(from, event)).toBe(to);
  });

  it('the preview remembers the state before it and gives it back', () => {
    const s = EditState.getInstance();
    s.setState(K.PAN);
    s.dispatch({ type: 'activity', mode: 'preview' });
    expect(s.getState()).toBe(K.PREVIEW);
    s.dispatch({ type: 'activity', mode: 'preview' });
    s.dispatch({ type: 'activity', mode: 'edit' });
    expect(s.getState()).toBe(K.PAN);
    // Leaving a preview that was set directly gives back the state before it, too.
    s.setState(K.INPUT);
    s.setState(K.PREVIEW);
    s.dispatch({ type: 'activity', mode: 'edit' });
    expect(s.getState()).toBe(K.INPUT);
    // "edit" outside the preview changes nothing.
    s.dispatch({ type: 'activity', mode: 'edit' });
    expect(s.getState()).toBe(K.INPUT);
  });

  it('no event ever enters the reserved punch-point-add state', () => {
    const events: EditStateEvent[] = [
      { type: 'input-mode', mode: 'line' },
      { type: 'press-empty' },
      ...(['needle-point', 'punch-point', 'outline', 'sew-start-point', 'image'] as const).map(
        (target) => ({ type: 'drag-selected', target }) as const,
      ),
      { type: 'add-needle-point', selectedCount: 1 },
      { type: 'press-spline-handle' },
      { type: 'press-outline-scale-handle', hasSelectedOutlines: true },
      { type: 'press-image-scale-handle', imageSelectedUnlocked: true },
      { type: 'mirror', copy: false },
      { type: 'mirror-axis-done' },
      { type: 'selection-empty' },
      { type: 'click' },
      { type: 'release' },
      { type: 'cancel' },
      { type: 'activity', mode: 'preview' },
      { type: 'activity', mode: 'edit' },
    ];
    const reached = new Set(ALL.filter((s) => s !== K.PUNCH_POINT_ADD).flatMap((s) => events.map((e) => step(s, e))));
    expect(reached.has(K.PUNCH_POINT_ADD)).toBe(false);
  });
});

describe('EditState', () => {
  it('is one instance that starts in select', () => {
    expect(EditState.getInstance()).toBe(EditState.getInstance());
    expect(EditState.getInstance().getState()).toBe(K.SELECT);
  });

  it('tells listeners of each change once, never of a repeat, and unsubscribes', () => {
    const s = EditState.getInstance();
    const heard = vi.fn();
    const off = s.subscribe(heard);
    s.setState(K.SELECT);
    s.setState(K.PAN);
    s.setState(K.PAN);
    expect(s.dispatch({ type: 'press-empty' })).toBe(false);
    expect(s.dispatch({ type: 'input-mode', mode: 'select' })).toBe(true);
    s.reset();
    expect(heard.mock.calls).toEqual([[K.PAN], [K.SELECT]]);
    off();
    s.setState(K.INPUT);
    expect(heard).toHaveBeenCalledTimes(2);
  });

  it('a listener that unsubscribes while being told does not stop the others', () => {
    const s = EditState.getInstance();
    const second = vi.fn();
    const off = s.subscribe(() => off());
    s.subscribe(second);
    s.setState(K.PAN);
    s.setState(K.SELECT);
    expect(second).toHaveBeenCalledTimes(2);
  });

  it.each<[string, (s: EditState) => boolean, EditStateKind[]]>([
    ['isEditing', (s) => s.isEditing(), ALL.filter((k) => k !== K.SELECT && k !== K.PAN && k !== K.PREVIEW)],
    ['isSelectable', (s) => s.isSelectable(), [K.SELECT]],
    [
      'isMoving',
      (s) => s.isMoving(),
      [K.NEEDLE_POINT_MOVE, K.OUTLINE_MOVE, K.PUNCH_POINT_MOVE, K.SEW_START_POINT_MOVE, K.IMAGE_MOVE],
    ],
    ['isAdding', (s) => s.isAdding(), [K.NEEDLE_POINT_ADD, K.PUNCH_POINT_ADD]],
    ['isMirrorMoving', (s) => s.isMirrorMoving(), [K.OUTLINE_MIRROR_MOVE]],
    ['isMirrorCopying', (s) => s.isMirrorCopying(), [K.OUTLINE_MIRROR_COPY]],
    ['isSplineHandleRotating', (s) => s.isSplineHandleRotating(), [K.SPLINE_HANDLE_ROTATE]],
    ['isScaling', (s) => s.isScaling(), [K.OUTLINE_SCALE]],
    ['isImageScaling', (s) => s.isImageScaling(), [K.IMAGE_SCALE]],
    ['isNeedlePointOperation', (s) => s.isNeedlePointOperation(), [K.NEEDLE_POINT_MOVE, K.NEEDLE_POINT_ADD]],
    ['isPunchPointOperation', (s) => s.isPunchPointOperation(), [K.PUNCH_POINT_MOVE, K.PUNCH_POINT_ADD]],
  ])('%s holds exactly in its states', (_, test, states) => {
    const s = EditState.getInstance();
    const holds = ALL.filter((k) => {
      s.setState(k);
      return test(s);
    });
    expect(holds).toEqual(ALL.filter((k) => states.includes(k)));
  });

  it('is and isOneOf compare with the current state', () => {
    const s = EditState.getInstance();
    s.setState(K.OUTLINE_SCALE);
    expect([s.is(K.OUTLINE_SCALE), s.is(K.SELECT)]).toEqual([true, false]);
    expect([s.isOneOf(K.PAN, K.OUTLINE_SCALE), s.isOneOf(K.PAN), s.isOneOf()]).toEqual([true, false, false]);
  });
});
