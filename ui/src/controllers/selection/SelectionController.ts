// The base of every controller of objects the user picks on the canvas: the selection (by key,
// so that it survives a read-back while the same positions exist), keyboard navigation and
// focus, dragging with a movement threshold and its ghosts, and the publication of the
// selection. Each kind adds its engine calls; after each, `onActionEnd` reads the program back.
import type { Point, QorLibModule } from '@/engine';
import {
  CanvasEvents,
  type CanvasEventBus,
  type CanvasEventHandler,
  type CanvasEventName,
  type CanvasPointerPayload,
} from '@/canvas/canvasEventBus';
import type { CanvasColors } from '@/state/canvasThemes';
import { EditState, type EditStateKind } from '@/state/editState';
import type { ViewSettings } from '@/state/editorChannels';
import { PointerDrag } from './PointerDrag';
import type { GraphicsObject, SelectionCanvas, SelectionKind } from './selectionCanvas';

export const DEFAULT_SELECTION_COLOR = '#FFFFFF';

/** What the renderer's pointer events tell about buttons and modifier keys. */
interface PointerLike {
  button?: number;
  altKey?: boolean;
  ctrlKey?: boolean;
  metaKey?: boolean;
  stopPropagation?: () => void;
}

const LEFT_BUTTON = 0;

const pointerOf = (e: CanvasPointerPayload): PointerLike => (e.rawEvent ?? {}) as PointerLike;
const isLeft = (raw: PointerLike) => (raw.button ?? LEFT_BUTTON) === LEFT_BUTTON;
/** "Ctrl" is the Control or the Command key. */
export const isCtrl = (raw: PointerLike) => !!(raw.ctrlKey || raw.metaKey);

export interface SelectionControllerOptions<T> {
  canvas: SelectionCanvas;
  programmer: QorLibModule;
  bus: CanvasEventBus;
  editState?: EditState;
  getViewSettings(): ViewSettings;
  /** The canvas theme's colours for the current light or dark mode. */
  colors(): CanvasColors;
  /** The last snapped pointer position. */
  getLatestSnapPoint(): Point;
  /** Publishes the selection to the kind's channel. */
  setTargetObjects(objects: T[]): void;
  setCursor(cursor: string): void;
  notifyEditError(code: number): void;
  /** The editor controller's read-back. */
  onActionEnd(): void;
}

export abstract class SelectionController<T> {
  abstract readonly kind: SelectionKind;
  /** The edit state while this kind is dragged. */
  abstract readonly moveState: EditStateKind;
  normalAlpha = 1;
  selectionAlpha = 1;

  protected objects: T[] = [];
  /** Key to index in `objects`, made when first asked for after a read-back. */
  private keyIndex: Map<string, number> | null = new Map();
  protected selectedKeys = new Set<string>();
  protected readonly drag = new PointerDrag<T>();
  /** The object a Ctrl-press just added, so that the click after it does not remove it again. */
  protected copyTargetKey: string | null = null;
  protected selectionMinAnchorIndex: number | null = null;
  protected focusedKey: string | null = null;
  protected isFocusVisualActive = false;
  /** A drag just ended: the click that the release makes changes no selection. */
  private releaseEndedDrag = false;

  protected readonly canvas: SelectionCanvas;
  protected readonly programmer: QorLibModule;
  protected readonly bus: CanvasEventBus;
  protected readonly editState: EditState;
  protected readonly options: SelectionControllerOptions<T>;
  private readonly subscriptions: [CanvasEventName, CanvasEventHandler][] = [];

  protected constructor(options: SelectionControllerOptions<T>) {
    this.options = options;
    this.canvas = options.canvas;
    this.programmer = options.programmer;
    this.bus = options.bus;
    this.editState = options.editState ?? EditState.getInstance();
  }

  /** Subscribes to the kind's object events and the canvas pointer (call once the subclass is made). */
  protected listen(objectEvents: { down: CanvasEventName; click: CanvasEventName }): void {
    this.subscribe(objectEvents.down, (e, o) => this.handleObjectDown(e, o as T));
    this.subscribe(objectEvents.click, (e, o) => this.handleObjectClick(e, o as T));
    this.subscribe(CanvasEvents.CANVAS_MOUSE_MOVE, (e) => this.handleCanvasMove(e));
    this.subscribe(CanvasEvents.CANVAS_MOUSE_UP, (e) => this.handleCanvasUp(e));
    this.subscribe(CanvasEvents.CANVAS_MOUSE_OUTSIDE, () => this.cancelDrag());
  }

  protected subscribe(name: CanvasEventName, handler: CanvasEventHandler): void {
    this.subscriptions.push([name, handler]);
    this.bus.on(name, handler);
  }

  // ---- What each kind supplies -------------------------------------------------------------

  protected get keyToIndexMap(): Map<string, number> {
    if (this.keyIndex === null) {
      const map = new Map<string, number>();
      for (let i = 0; i < this.objects.length; i++) {
        const key = this.keyOf(this.objects[i]);
        if (!map.has(key)) map.set(key, i);
      }
      this.keyIndex = map;
    }
    return this.keyIndex;
  }

  /** The key of an object: its position in the engine's lists, which a read-back keeps. */
  abstract keyOf(object: T): string;

  /** Where a drag of the object starts: its own position, or null for the pointer's. */
  protected abstract positionOf(object: T): Point | null;

  /** The kind's move call through the engine; answers its result code. */
  protected abstract moveObjects(objects: T[], offset: Point): number;

  protected abstract normalColor(): string;

  protected selectionColor(): string {
    return this.options.colors().selectionColor ?? DEFAULT_SELECTION_COLOR;
  }

  /** The graphics of the kind, when it has a layer of its own. */
  protected graphicsKind(): 'needlePoint' | 'punchPoint' | 'outline' | null {
    return null;
  }

  /** Draws the focus marker on an object. */
  protected drawFocus(_object: T): void {}

  protected removeFocusMarker(): void {}

  /** Hooks of the drag for the kinds' real-time previews. */
  protected onDragStart(_objects: T[]): void {}
  protected onDragMove(_offset: Point, _objects: T[]): void {}
  protected onDragEnd(): void {}

  /** After a click changed the selection. */
  protected afterClick(_object: T): void {}

  // ---- Painting ----------------------------------------------------------------------------

  private paint(objects: readonly T[], selected: boolean): void {
    const kind = this.graphicsKind();
    if (!kind || objects.length === 0) return;
    const list = objects as unknown as GraphicsObject[];
    this.canvas.updateGraphicsColor(kind, list, selected ? this.selectionColor() : this.normalColor());
    // Alphas are set only where the two states differ.
    if (this.normalAlpha !== this.selectionAlpha) {
      this.canvas.updateGraphicsAlpha(kind, list, selected ? this.selectionAlpha : this.normalAlpha);
    }
  }

  private paintAllNormal(): void {
    const kind = this.graphicsKind();
    if (!kind) return;
    this.canvas.updateGraphicsColorAll(kind, this.normalColor());
    if (this.normalAlpha !== this.selectionAlpha) this.canvas.updateGraphicsAlphaAll(kind, this.normalAlpha);
  }

  /** Paints every graphic again: all normal, the selected ones selected, the focus marker if drawn. */
  repaint(): void {
    this.paintAllNormal();
    this.paint(this.getSelectedObjects(), true);
    const focused = this.focusedObject();
    if (focused && this.isFocusVisualActive) this.drawFocus(focused);
  }

  private publish(): void {
    this.options.setTargetObjects(this.getSelectedObjects());
  }

  // ---- Objects and selection ---------------------------------------------------------------

  /**
   * Clears the selection and paints everything normal. A selection that was not empty is
   * published empty, so that the channel does not keep what the canvas no longer shows.
   */
  init(): void {
    this.cancelDrag();
    const hadSelection = this.selectedKeys.size > 0;
    this.selectedKeys.clear();
    this.selectionMinAnchorIndex = null;
    this.copyTargetKey = null;
    this.dropFocus();
    this.paintAllNormal();
    if (hadSelection) this.publish();
  }

  /** The records of a new read-back; the selected keys that still exist stay selected. */
  refresh(objects: T[]): void {
    this.objects = objects;
    // A read-back of 100,000 points with nothing selected needs no key map: it is made on demand.
    this.keyIndex = null;
    this.selectionMinAnchorIndex = null;
    if (this.selectedKeys.size > 0 || this.focusedKey !== null) {
      const map = this.keyToIndexMap;
      for (const key of [...this.selectedKeys]) if (!map.has(key)) this.selectedKeys.delete(key);
      if (this.focusedKey !== null && !map.has(this.focusedKey)) this.dropFocus();
    }
    this.repaint();
    this.publish();
  }

  /** A selection made elsewhere (a tree) and already published: applied without publishing. */
  updateSelection(records: readonly T[]): void {
    const keys = records.map((r) => this.keyOf(r));
    if (keys.length === this.selectedKeys.size && keys.every((k) => this.selectedKeys.has(k))) return;
    const current = records.map((r) => this.current(r));
    this.clearSelection(false);
    this.selectObjects(current, false);
  }

  /** The object of the last read-back with the record's key, or the record itself. */
  protected current(record: T): T {
    const i = this.keyToIndexMap.get(this.keyOf(record));
    return i === undefined ? record : this.objects[i];
  }

  /**
   * Adds the records to the selection, publishes it unless told not to, and moves the focus
   * (without its marker) and the range anchor to the first of them in the read-back's order.
   */
  selectObjects(records: readonly T[], publish = true): void {
    if (records.length === 0) return;
    const added: T[] = [];
    let first = -1;
    for (const r of records) {
      const key = this.keyOf(r);
      const i = this.keyToIndexMap.get(key);
      // A key the last read-back does not hold is no object to select.
      if (i === undefined) continue;
      if (!this.selectedKeys.has(key)) {
        this.selectedKeys.add(key);
        added.push(this.objects[i]);
      }
      if (first < 0 || i < first) first = i;
    }
    this.paint(added, true);
    if (publish) this.publish();
    if (first >= 0) {
      this.removeFocusMarker();
      this.isFocusVisualActive = false;
      this.focusedKey = this.keyOf(this.objects[first]);
      this.selectionMinAnchorIndex = first;
    }
  }

  toggleObjectSelection(record: T): void {
    const key = this.keyOf(record);
    if (!this.keyToIndexMap.has(key)) return;
    const selected = !this.selectedKeys.has(key);
    if (selected) this.selectedKeys.add(key);
    else this.selectedKeys.delete(key);
    this.paint([this.current(record)], selected);
    this.publish();
  }

  clearSelection(publish = true): void {
    this.paint(this.getSelectedObjects(), false);
    this.selectedKeys.clear();
    this.selectionMinAnchorIndex = null;
    this.dropFocus();
    if (publish) this.publish();
  }

  /** Makes the object the only selected one. */
  protected selectOnly(object: T): void {
    this.clearSelection(false);
    this.selectObjects([object]);
  }

  isSelected(object: T): boolean {
    return this.selectedKeys.has(this.keyOf(object));
  }

  getObjects(): readonly T[] {
    return this.objects;
  }

  /** The selected objects in the order of the read-back. */
  getSelectedObjects(): T[] {
    return this.selectedIndices().map((i) => this.objects[i]);
  }

  private selectedIndices(): number[] {
    const out: number[] = [];
    for (const key of this.selectedKeys) {
      const i = this.keyToIndexMap.get(key);
      if (i !== undefined) out.push(i);
    }
    return out.sort((a, b) => a - b);
  }

  /** Moves the selection by a displacement through the engine, then reads back. */
  moveByKey(offset: Point): void {
    const selected = this.getSelectedObjects();
    if (selected.length === 0) return;
    this.options.notifyEditError(this.moveObjects(selected, offset));
    this.options.onActionEnd();
  }

  // ---- Keyboard navigation -----------------------------------------------------------------

  /** The object after (or before) the first selected one, with wrap-around, alone. */
  selectNext(): void {
    this.selectStep(1);
  }

  selectPrevious(): void {
    this.selectStep(-1);
  }

  private selectStep(step: 1 | -1): void {
    const indices = this.selectedIndices();
    const n = this.objects.length;
    if (indices.length === 0 || n === 0) return;
    const next = (indices[0] + step + n) % n;
    this.selectOnly(this.objects[next]);
  }

  /** Shrinks the range from its low end when the anchor lies above it, else extends it upward. */
  toggleAdjacentNext(): void {
    const indices = this.selectedIndices();
    if (indices.length === 0 || indices.length === this.objects.length) return;
    const min = indices[0];
    const max = indices[indices.length - 1];
    const anchor = this.selectionMinAnchorIndex ?? min;
    if (anchor > min) this.toggleObjectSelection(this.objects[min]);
    else if (max + 1 < this.objects.length) this.toggleObjectSelection(this.objects[max + 1]);
  }

  /** Shrinks the range from its high end when the anchor lies below it, else extends it downward. */
  toggleAdjacentPrevious(): void {
    const indices = this.selectedIndices();
    if (indices.length === 0) return;
    const min = indices[0];
    const max = indices[indices.length - 1];
    const anchor = this.selectionMinAnchorIndex ?? min;
    if (anchor < max) this.toggleObjectSelection(this.objects[max]);
    else if (min > 0) this.toggleObjectSelection(this.objects[min - 1]);
  }

  private focusedObject(): T | null {
    if (this.focusedKey === null) return null;
    const i = this.keyToIndexMap.get(this.focusedKey);
    return i === undefined ? null : this.objects[i];
  }

  hasFocus(): boolean {
    return this.focusedObject() !== null;
  }

  getFocusedObject(): T | null {
    return this.focusedObject();
  }

  isFocusMarkerShown(): boolean {
    return this.isFocusVisualActive && this.hasFocus();
  }

  focusNext(): void {
    this.focusStep(1);
  }

  focusPrevious(): void {
    this.focusStep(-1);
  }

  private focusStep(step: 1 | -1): void {
    const focused = this.focusedKey === null ? undefined : this.keyToIndexMap.get(this.focusedKey);
    const n = this.objects.length;
    if (focused === undefined || n === 0) return;
    const next = this.objects[(focused + step + n) % n];
    this.focusedKey = this.keyOf(next);
    this.isFocusVisualActive = true;
    this.drawFocus(next);
  }

  /** Draws the marker on the focused object and flips its selection. */
  toggleFocused(): void {
    const focused = this.focusedObject();
    if (!focused) return;
    this.isFocusVisualActive = true;
    this.drawFocus(focused);
    this.toggleObjectSelection(focused);
  }

  selectAll(): void {
    this.selectObjects(this.objects);
  }

  private dropFocus(): void {
    if (this.isFocusVisualActive) this.removeFocusMarker();
    this.focusedKey = null;
    this.isFocusVisualActive = false;
  }

  // ---- Pointer -----------------------------------------------------------------------------

  /**
   * Pressing a selected point of a stack of coincident points, or one that lies exactly on a
   * selected point, drags the selected one.
   */
  private pressTarget(object: T): T {
    if (this.selectedKeys.size === 0 || this.isSelected(object)) return object;
    const at = this.positionOf(object);
    if (!at) return object;
    for (const s of this.getSelectedObjects()) {
      const p = this.positionOf(s);
      if (p && p.x === at.x && p.y === at.y) return s;
    }
    return object;
  }

  handleObjectDown(e: CanvasPointerPayload, pressed: T): void {
    const raw = pointerOf(e);
    if (!isLeft(raw) || raw.altKey || !this.editState.isSelectable()) return;
    // The press is this object's: the canvas starts no rectangle selection.
    raw.stopPropagation?.();
    this.releaseEndedDrag = false;
    const object = this.pressTarget(this.current(pressed));
    this.copyTargetKey = null;
    if (!this.isSelected(object)) {
      if (isCtrl(raw)) {
        this.selectObjects([object]);
        this.copyTargetKey = this.keyOf(object);
      } else {
        this.selectOnly(object);
      }
    }
    if (this.isSelected(object)) {
      const start = this.positionOf(object) ?? { x: e.localX, y: e.localY };
      this.drag.prepare(this.getSelectedObjects(), start);
    }
  }

  handleObjectClick(e: CanvasPointerPayload, clicked: T): void {
    const raw = pointerOf(e);
    if (!isLeft(raw) || raw.altKey) return;
    if (this.releaseEndedDrag) {
      // The release of a drag: the dragged selection stays as it is.
      this.releaseEndedDrag = false;
      return;
    }
    const object = this.current(clicked);
    const key = this.keyOf(object);
    if (isCtrl(raw) && key === this.copyTargetKey) {
      this.copyTargetKey = null;
      return;
    }
    this.copyTargetKey = null;
    if (!this.editState.isSelectable()) return;
    if (isCtrl(raw)) this.toggleObjectSelection(object);
    else this.selectOnly(object);
    this.afterClick(object);
  }

  getDragPhase() {
    return this.drag.phase;
  }

  handleCanvasMove(_e: CanvasPointerPayload): void {
    const drag = this.drag;
    if (drag.phase === 'idle') {
      // The click of a drag's release comes before any further move.
      this.releaseEndedDrag = false;
      return;
    }
    const p = this.options.getLatestSnapPoint();
    if (drag.phase === 'prepared') {
      if (this.editState.isMoving() || !this.editState.isSelectable()) return;
      if (!drag.tryStart(p)) return;
      this.editState.setState(this.moveState);
      this.canvas.buildGhosts(this.kind, drag.moveStartObjects, this.options.getViewSettings());
      this.onDragStart(drag.moveStartObjects);
    }
    const offset = drag.offsetTo(p);
    this.canvas.updateGhostsPos(this.kind, drag.moveStartObjects, offset);
    this.onDragMove(offset, drag.moveStartObjects);
  }

  handleCanvasUp(e: CanvasPointerPayload): void {
    if (!isLeft(pointerOf(e))) return;
    const drag = this.drag;
    if (drag.phase === 'prepared') {
      drag.reset();
      return;
    }
    if (drag.phase !== 'moving') return;
    const offset = drag.offsetTo(this.options.getLatestSnapPoint());
    const objects = drag.moveStartObjects;
    this.releaseEndedDrag = true;
    this.options.notifyEditError(this.moveObjects(objects, offset));
    drag.reset();
    this.options.setCursor('auto');
    this.editState.reset();
    this.canvas.destroyGhosts(this.kind);
    this.onDragEnd();
    this.options.onActionEnd();
  }

  /** Ends a prepared or running drag without moving anything (the pointer left the canvas). */
  cancelDrag(): void {
    const moving = this.drag.phase === 'moving';
    this.drag.reset();
    if (!moving) return;
    this.options.setCursor('auto');
    if (this.editState.is(this.moveState)) this.editState.reset();
    this.canvas.destroyGhosts(this.kind);
    this.onDragEnd();
  }

  /** Unsubscribes from every event. */
  destroy(): void {
    for (const [name, handler] of this.subscriptions) this.bus.off(name, handler);
    this.subscriptions.length = 0;
  }
}
