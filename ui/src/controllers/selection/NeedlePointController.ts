// Needle points: picked, dragged and moved by keys as points of the flat needle list (without the
// sewing start point, which has its own controller), deleted, and added after a selected point
// where the next click lands. Every engine call is followed by the read-back.
import type { Point } from '@/engine';
import { CanvasEvents, type CanvasPointerPayload } from '@/canvas/canvasEventBus';
import { EditStateKind } from '@/state/editState';
import type { NeedlePointRecord, OutlineRecord } from '@/state/records';
import { NeedlePointAdd } from './NeedlePointAdd';
import { roundUnits } from './PointerDrag';
import { PointSelectionController } from './PointSelectionController';
import { groupByOutline, needlePointKey, needlePointPreview } from './pointPreview';
import type { SelectionControllerOptions } from './SelectionController';

export interface NeedlePointControllerOptions extends SelectionControllerOptions<NeedlePointRecord> {
  /** The machine's maximum pitch in units: the preview marks longer stitches. */
  maxPitch: number;
  /** The outlines of the last read-back (their needle points feed the drag preview). */
  getOutlines(): readonly OutlineRecord[];
}

const LEFT_BUTTON = 0;

export class NeedlePointController extends PointSelectionController<NeedlePointRecord> {
  readonly kind = 'needlePoint' as const;
  readonly moveState = EditStateKind.NEEDLE_POINT_MOVE;
  private maxPitch: number;
  private readonly adding = new NeedlePointAdd();
  private preview: { outlines: NeedlePointRecord[][]; keys: Set<string> } | null = null;

  constructor(private readonly pointOptions: NeedlePointControllerOptions) {
    super(pointOptions);
    this.maxPitch = pointOptions.maxPitch;
    this.listen({ down: CanvasEvents.NEEDLE_POINT_MOUSE_DOWN, click: CanvasEvents.NEEDLE_POINT_CLICK });
    this.subscribe(CanvasEvents.CANVAS_MOUSE_MOVE, () => this.moveAddGhost());
    this.subscribe(CanvasEvents.CANVAS_MOUSE_CLICK, (e) => this.finishAdd(e));
  }

  keyOf(p: NeedlePointRecord): string {
    return needlePointKey(p);
  }

  protected refOf(p: NeedlePointRecord) {
    return { outlineIndex: p.outlineIndex, pointIndex: p.needlePointIndex };
  }

  protected normalColor(): string {
    return this.options.colors().needlePointColor;
  }

  setMaxPitch(maxPitch: number): void {
    this.maxPitch = maxPitch;
  }

  /**
   * The flat needle list of a read-back. Its first entry is the sewing start point unless the
   * first outline starts exactly there; the start point is not one of these objects.
   */
  override refresh(needlePoints: NeedlePointRecord[], isSewStartPointOverlap = true): void {
    super.refresh(isSewStartPointOverlap ? needlePoints : needlePoints.slice(1));
  }

  override init(): void {
    this.cancelAdd();
    super.init();
  }

  protected moveObjects(objects: NeedlePointRecord[], offset: Point): number {
    return this.programmer.MoveNeedlePoints(this.refsOf(objects), offset);
  }

  /** Deletes the selected needle points; the selection is cleared and the program read back. */
  delete(): void {
    const selected = this.getSelectedObjects();
    if (selected.length === 0) return;
    this.options.notifyEditError(this.programmer.DeleteNeedlePoints(this.refsOf(selected)));
    this.clearSelection();
    this.options.onActionEnd();
  }

  // ---- Adding ------------------------------------------------------------------------------

  isAdding(): boolean {
    return this.adding.isAdding;
  }

  /** With exactly one needle point selected: a ghost of it follows the pointer until the next click. */
  startAdd(): boolean {
    const selected = this.getSelectedObjects();
    if (selected.length !== 1 || this.adding.isAdding) return false;
    if (!this.editState.dispatch({ type: 'add-needle-point', selectedCount: 1 })) return false;
    this.adding.start(selected[0]);
    this.canvas.buildGhosts(this.kind, selected, this.options.getViewSettings());
    this.moveAddGhost();
    return true;
  }

  private moveAddGhost(): void {
    const point = this.adding.point;
    if (!point) return;
    this.canvas.updateGhostsPos(this.kind, [point], this.adding.offsetTo(this.options.getLatestSnapPoint()));
  }

  private finishAdd(e: CanvasPointerPayload): void {
    const point = this.adding.point;
    const raw = (e.rawEvent ?? {}) as { button?: number };
    if (!point || (raw.button ?? LEFT_BUTTON) !== LEFT_BUTTON) return;
    const p = this.options.getLatestSnapPoint();
    const position = { x: roundUnits(p.x), y: roundUnits(p.y) };
    this.options.notifyEditError(this.programmer.AddNeedlePoint(this.refOf(point), position));
    this.endAdd();
    this.clearSelection();
    this.options.onActionEnd();
  }

  private endAdd(): void {
    this.adding.end();
    this.canvas.destroyGhosts(this.kind);
    this.editState.reset();
  }

  /** Leaves the adding without adding anything. */
  cancelAdd(): void {
    if (this.adding.isAdding) this.endAdd();
  }

  // ---- Real-time preview of a drag ---------------------------------------------------------

  protected override onDragStart(objects: NeedlePointRecord[]): void {
    const outlines = new Set(objects.map((p) => p.outlineIndex));
    const points = this.pointOptions
      .getOutlines()
      .filter((o) => outlines.has(o.index))
      .flatMap((o) => o.needlePoints);
    this.preview = { outlines: groupByOutline(points, outlines), keys: new Set(objects.map(needlePointKey)) };
  }

  protected override onDragMove(offset: Point): void {
    const preview = this.preview;
    if (!preview) return;
    const width = this.options.getViewSettings().line.size;
    this.showPreview(needlePointPreview(preview.outlines, preview.keys, offset, this.maxPitch, width));
  }

  protected override onDragEnd(): void {
    this.preview = null;
    this.hidePreview();
  }
}
