// What the pointer is doing in the editor: one state machine for the whole page. Controllers move
// it with `dispatch` and the events below (or `setState` / `reset` directly); listeners hear every
// change of state, never a repeat of the current one.
import type { InputMode } from './editorChannels';

export const EditStateKind = {
  SELECT: 'select',
  PAN: 'pan',
  PREVIEW: 'preview',
  INPUT: 'input',
  SELECT_RECTANGLE: 'select-rectangle',
  NEEDLE_POINT_MOVE: 'needle-point:move',
  OUTLINE_MOVE: 'outline:move',
  OUTLINE_MIRROR_MOVE: 'outline:mirror-move',
  OUTLINE_MIRROR_COPY: 'outline:mirror-copy',
  OUTLINE_SCALE: 'outline:scale',
  NEEDLE_POINT_ADD: 'needle-point:add',
  PUNCH_POINT_MOVE: 'punch-point:move',
  SPLINE_HANDLE_ROTATE: 'spline-handle:rotate',
  /** Reserved: adding a punch point is one immediate engine call, so nothing enters this state. */
  PUNCH_POINT_ADD: 'punch-point:add',
  SEW_START_POINT_MOVE: 'sew-start-point:move',
  IMAGE_MOVE: 'image:move',
  IMAGE_SCALE: 'image:scale',
} as const;

export type EditStateKind = (typeof EditStateKind)[keyof typeof EditStateKind];

const K = EditStateKind;

/** What a drag of a selected object moves. */
export type MoveTarget = 'needle-point' | 'punch-point' | 'outline' | 'sew-start-point' | 'image';

const MOVE_STATE: Record<MoveTarget, EditStateKind> = {
  'needle-point': K.NEEDLE_POINT_MOVE,
  'punch-point': K.PUNCH_POINT_MOVE,
  outline: K.OUTLINE_MOVE,
  'sew-start-point': K.SEW_START_POINT_MOVE,
  image: K.IMAGE_MOVE,
};

/** A press must move this far (program units) before it drags a selected object. */
export const DRAG_THRESHOLD = 5;

/** The events that move the edit state. */
export type EditStateEvent =
  /** The input mode changed: "select", "pan", a shape name or "measure". */
  | { type: 'input-mode'; mode: InputMode }
  /** Left button pressed on empty canvas in the select tool. */
  | { type: 'press-empty' }
  /** The pointer, pressed on a selected object, moved beyond the drag threshold. */
  | { type: 'drag-selected'; target: MoveTarget }
  /** The add-needle-point command; it needs exactly one selected needle point. */
  | { type: 'add-needle-point'; selectedCount: number }
  /** Press on the tangent handle of a spline punch point. */
  | { type: 'press-spline-handle' }
  /** Press on a scale handle of the outline selection. */
  | { type: 'press-outline-scale-handle'; hasSelectedOutlines: boolean }
  /** Press on a scale handle of the background image; it must be selected and unlocked. */
  | { type: 'press-image-scale-handle'; imageSelectedUnlocked: boolean }
  /** Mirror move or mirror copy requested: two clicks of the axis follow. */
  | { type: 'mirror'; copy: boolean }
  /** The second click of the mirror axis. */
  | { type: 'mirror-axis-done' }
  /** The outline selection became empty. */
  | { type: 'selection-empty' }
  /** A left click (ends the adding of a needle point). */
  | { type: 'click' }
  /** Button released: ends a rectangle, a move, a handle turn or a scale. */
  | { type: 'release' }
  /** The operation in progress is cancelled. */
  | { type: 'cancel' }
  /** The activity mode changed. */
  | { type: 'activity'; mode: 'edit' | 'preview' };

const RELEASED: ReadonlySet<EditStateKind> = new Set([
  K.SELECT_RECTANGLE,
  K.NEEDLE_POINT_MOVE,
  K.PUNCH_POINT_MOVE,
  K.OUTLINE_MOVE,
  K.SEW_START_POINT_MOVE,
  K.IMAGE_MOVE,
  K.SPLINE_HANDLE_ROTATE,
  K.OUTLINE_SCALE,
  K.IMAGE_SCALE,
]);

const IDLE: ReadonlySet<EditStateKind> = new Set([K.SELECT, K.PAN, K.PREVIEW]);

const isMirror = (s: EditStateKind) => s === K.OUTLINE_MIRROR_MOVE || s === K.OUTLINE_MIRROR_COPY;

export interface EditStateMachine {
  state: EditStateKind;
  /** The state before the preview began, restored when it ends. */
  beforePreview: EditStateKind;
}

/**
 * The transition of one event: the next state and the remembered state. An event that does not
 * apply in the current state leaves both as they are.
 */
export function nextEditState(current: EditStateMachine, event: EditStateEvent): EditStateMachine {
  const { state } = current;
  const to = (next: EditStateKind): EditStateMachine => ({ ...current, state: next });
  switch (event.type) {
    case 'input-mode':
      return to(event.mode === 'select' ? K.SELECT : event.mode === 'pan' ? K.PAN : K.INPUT);
    case 'press-empty':
      return state === K.SELECT ? to(K.SELECT_RECTANGLE) : current;
    case 'drag-selected':
      return state === K.SELECT ? to(MOVE_STATE[event.target]) : current;
    case 'add-needle-point':
      return state === K.SELECT && event.selectedCount === 1 ? to(K.NEEDLE_POINT_ADD) : current;
    case 'press-spline-handle':
      return state === K.SELECT ? to(K.SPLINE_HANDLE_ROTATE) : current;
    case 'press-outline-scale-handle':
      return IDLE.has(state) && event.hasSelectedOutlines ? to(K.OUTLINE_SCALE) : current;
    case 'press-image-scale-handle':
      return IDLE.has(state) && event.imageSelectedUnlocked ? to(K.IMAGE_SCALE) : current;
    case 'mirror':
      return to(event.copy ? K.OUTLINE_MIRROR_COPY : K.OUTLINE_MIRROR_MOVE);
    case 'mirror-axis-done':
    case 'selection-empty':
      return isMirror(state) ? to(K.SELECT) : current;
    case 'click':
      return state === K.NEEDLE_POINT_ADD ? to(K.SELECT) : current;
    case 'release':
      return RELEASED.has(state) ? to(K.SELECT) : current;
    case 'cancel':
      return IDLE.has(state) ? current : to(K.SELECT);
    case 'activity':
      if (event.mode === 'preview') {
        return state === K.PREVIEW ? current : { state: K.PREVIEW, beforePreview: state };
      }
      return state === K.PREVIEW ? { state: current.beforePreview, beforePreview: K.SELECT } : current;
  }
}

export type EditStateListener = (state: EditStateKind) => void;

export class EditState {
  private static instance: EditState | null = null;

  private machine: EditStateMachine = { state: K.SELECT, beforePreview: K.SELECT };
  private readonly listeners = new Set<EditStateListener>();

  /** The page's one edit state, made on first use. */
  static getInstance(): EditState {
    EditState.instance ??= new EditState();
    return EditState.instance;
  }

  getState(): EditStateKind {
    return this.machine.state;
  }

  /** Stores the state and tells the listeners, only when it differs from the current one. */
  setState(state: EditStateKind): void {
    const { state: current, beforePreview } = this.machine;
    const entersPreview = state === K.PREVIEW && current !== K.PREVIEW;
    this.apply({ state, beforePreview: entersPreview ? current : beforePreview });
  }

  /** Back to the select state. */
  reset(): void {
    this.setState(K.SELECT);
  }

  /** Applies one event of the state machine; true when the state changed. */
  dispatch(event: EditStateEvent): boolean {
    return this.apply(nextEditState(this.machine, event));
  }

  private apply(next: EditStateMachine): boolean {
    const changed = next.state !== this.machine.state;
    this.machine = next;
    if (changed) for (const listener of [...this.listeners]) listener(next.state);
    return changed;
  }

  is(state: EditStateKind): boolean {
    return this.machine.state === state;
  }

  isOneOf(...states: EditStateKind[]): boolean {
    return states.includes(this.machine.state);
  }

  isEditing(): boolean {
    return !IDLE.has(this.machine.state);
  }

  isSelectable(): boolean {
    return this.is(K.SELECT);
  }

  isMoving(): boolean {
    return this.isOneOf(K.NEEDLE_POINT_MOVE, K.PUNCH_POINT_MOVE, K.OUTLINE_MOVE, K.SEW_START_POINT_MOVE, K.IMAGE_MOVE);
  }

  isAdding(): boolean {
    return this.isOneOf(K.NEEDLE_POINT_ADD, K.PUNCH_POINT_ADD);
  }

  isMirrorMoving(): boolean {
    return this.is(K.OUTLINE_MIRROR_MOVE);
  }

  isMirrorCopying(): boolean {
    return this.is(K.OUTLINE_MIRROR_COPY);
  }

  isSplineHandleRotating(): boolean {
    return this.is(K.SPLINE_HANDLE_ROTATE);
  }

  isScaling(): boolean {
    return this.is(K.OUTLINE_SCALE);
  }

  isImageScaling(): boolean {
    return this.is(K.IMAGE_SCALE);
  }

  isNeedlePointOperation(): boolean {
    return this.isOneOf(K.NEEDLE_POINT_MOVE, K.NEEDLE_POINT_ADD);
  }

  isPunchPointOperation(): boolean {
    return this.isOneOf(K.PUNCH_POINT_MOVE, K.PUNCH_POINT_ADD);
  }

  /** Adds a listener; the returned function removes it. */
  subscribe(listener: EditStateListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Forgets the instance (tests). */
  static resetInstance(): void {
    EditState.instance = null;
  }
}

export function useEditState(): EditState {
  return EditState.getInstance();
}
