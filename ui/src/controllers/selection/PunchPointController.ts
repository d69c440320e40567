// Punch points: picked, dragged and moved by keys, deleted, a point inserted after the selected
// one or the outline divided there, and the tangent of a spline point turned with its handle.
// Every engine call is followed by the read-back.
import { EErrorCode, EPunchPointAttr, type Point } from '@/engine';
import { CanvasEvents, type CanvasPointerPayload } from '@/canvas/canvasEventBus';
import { EditStateKind } from '@/state/editState';
import type { PunchPointRecord } from '@/state/records';
import { PointSelectionController } from './PointSelectionController';
import { groupByOutline, previewPoint, punchPointKey, punchPointPreview, punchPointShapePreview } from './pointPreview';
import type { SelectionControllerOptions } from './SelectionController';
import { SplineHandle } from './SplineHandle';

export class PunchPointController extends PointSelectionController<PunchPointRecord> {
  readonly kind = 'punchPoint' as const;
  readonly moveState = EditStateKind.PUNCH_POINT_MOVE;
  readonly splineHandle = new SplineHandle();
  private preview: { outlines: PunchPointRecord[][]; keys: Set<string> } | null = null;
  /** The pointer event of the last object click, to tell it from a click on empty canvas. */
  private lastObjectClick: unknown = null;

  constructor(options: SelectionControllerOptions<PunchPointRecord>) {
    super(options);
    this.listen({ down: CanvasEvents.PUNCH_POINT_MOUSE_DOWN, click: CanvasEvents.PUNCH_POINT_CLICK });
    this.subscribe(CanvasEvents.SPLINE_HANDLE_DOWN, (e) => this.pressHandle(e));
    this.subscribe(CanvasEvents.SPLINE_HANDLE_ROTATE, (e) => this.turnHandle(e));
    this.subscribe(CanvasEvents.SPLINE_HANDLE_UP, () => this.releaseHandle());
    this.subscribe(CanvasEvents.CANVAS_MOUSE_CLICK, (e) => {
      if (e.rawEvent !== null && e.rawEvent === this.lastObjectClick) return;
      if (this.splineHandle.phase === 'shown') this.removeHandle();
    });
  }

  keyOf(p: PunchPointRecord): string {
    return punchPointKey(p);
  }

  protected refOf(p: PunchPointRecord) {
    return { outlineIndex: p.outlineIndex, pointIndex: p.punchPointIndex };
  }

  protected normalColor(): string {
    return this.options.colors().punchPointColor;
  }

  override init(): void {
    this.cancelHandle();
    super.init();
  }

  override clearSelection(publish = true): void {
    this.cancelHandle();
    super.clearSelection(publish);
  }

  protected moveObjects(objects: PunchPointRecord[], offset: Point): number {
    return this.programmer.MovePunchPoints(this.refsOf(objects), offset);
  }

  /** Deletes the selected punch points; the selection is cleared and the program read back. */
  delete(): void {
    const selected = this.getSelectedObjects();
    if (selected.length === 0) return;
    this.options.notifyEditError(this.programmer.DeletePunchPoints(this.refsOf(selected)));
    this.clearSelection();
    this.options.onActionEnd();
  }

  /** Inserts a punch point after the one selected point. */
  addPunchPoint(): number | null {
    return this.onSelectedPoint((ref) => this.programmer.AddPunchPoint(ref));
  }

  /** Divides the outline at the one selected punch point. */
  dividePunchPoint(): number | null {
    return this.onSelectedPoint((ref) => this.programmer.DividePunchPoint(ref));
  }

  /**
   * With exactly one punch point selected: on success the program is read back and the selection
   * cleared; any other answer is reported and the selection stays, so that another point can be tried.
   */
  private onSelectedPoint(call: (ref: { outlineIndex: number; pointIndex: number }) => number): number | null {
    const selected = this.getSelectedObjects();
    if (selected.length !== 1) return null;
    const result = call(this.refOf(selected[0]));
    if (result === EErrorCode.SUCCESS) {
      this.options.onActionEnd();
      this.clearSelection();
    } else {
      this.options.notifyEditError(result);
    }
    return result;
  }

  // ---- Spline tangent handle ---------------------------------------------------------------

  protected override afterClick(object: PunchPointRecord): void {
    if (object.attr !== EPunchPointAttr.SPLINE) return;
    const selected = this.getSelectedObjects();
    if (selected.length !== 1 || this.keyOf(selected[0]) !== this.keyOf(object)) return;
    const tangent = this.programmer.GetPunchPointTangent(this.refOf(object));
    if (!tangent) return;
    const outline = this.objects.filter((p) => p.outlineIndex === object.outlineIndex);
    this.splineHandle.show(object, tangent.radian, outline);
    this.canvas.buildSplineHandle(object, tangent.radian, this.options.getViewSettings());
  }

  override handleObjectClick(e: CanvasPointerPayload, clicked: PunchPointRecord): void {
    super.handleObjectClick(e, clicked);
    this.lastObjectClick = e.rawEvent;
  }

  private pressHandle(e: CanvasPointerPayload): void {
    const handle = this.splineHandle;
    if (handle.phase !== 'shown' || !handle.point) return;
    if (!this.editState.dispatch({ type: 'press-spline-handle' })) return;
    const tangents = new Map<number, Point>();
    for (const p of handle.outlinePoints) {
      const t = this.programmer.GetPunchPointTangent(this.refOf(p));
      if (t && Number.isFinite(t.tangentX) && Number.isFinite(t.tangentY)) {
        tangents.set(p.punchPointIndex, { x: t.tangentX, y: t.tangentY });
      }
    }
    handle.press(tangents);
    this.turnHandle(e);
  }

  private turnHandle(e: CanvasPointerPayload): void {
    const handle = this.splineHandle;
    if (handle.phase !== 'turning' || !handle.point) return;
    const radian = handle.turnTo({ x: e.localX, y: e.localY });
    this.canvas.updateSplineHandle(radian);
    const points = handle.outlinePoints.map((p) => previewPoint(p, null, handle.tangentOf(p)));
    this.showPreview(punchPointShapePreview(points, this.options.getViewSettings().line.size));
  }

  private releaseHandle(): void {
    const handle = this.splineHandle;
    if (handle.phase !== 'turning' || !handle.point) return;
    const result = this.programmer.ChangePunchPointSplineAttr(this.refOf(handle.point), handle.angleChange());
    this.options.notifyEditError(result);
    this.options.onActionEnd();
    this.removeHandle();
    this.editState.reset();
  }

  private removeHandle(): void {
    this.hidePreview();
    this.splineHandle.hide();
    this.canvas.destroySplineHandle();
  }

  /** Removes the handle whatever its phase (a turn in progress sends nothing). */
  private cancelHandle(): void {
    const turning = this.splineHandle.phase === 'turning';
    if (this.splineHandle.phase === 'hidden') return;
    this.removeHandle();
    if (turning && this.editState.is(EditStateKind.SPLINE_HANDLE_ROTATE)) this.editState.reset();
  }

  // ---- Real-time preview of a drag ---------------------------------------------------------

  protected override onDragStart(objects: PunchPointRecord[]): void {
    const outlines = new Set(objects.map((p) => p.outlineIndex));
    this.preview = { outlines: groupByOutline(this.objects, outlines), keys: new Set(objects.map(punchPointKey)) };
  }

  protected override onDragMove(offset: Point): void {
    const preview = this.preview;
    if (!preview) return;
    this.showPreview(
      punchPointPreview(preview.outlines, preview.keys, offset, this.options.getViewSettings().line.size),
    );
  }

  protected override onDragEnd(): void {
    this.preview = null;
    this.hidePreview();
  }
}
