// The background image: a sprite at alpha 0.5 centred on its placement, upright in the y-up space;
// when selected, its box (solid, or dashed when locked) and, unlocked, eight scale handles.
import { Graphics, Sprite, Texture, type FederatedPointerEvent } from 'pixi.js';
import type { Point } from '@/engine';
import type { ImagePlacementRecord } from '@/state/records';
import { BaseGraphics, destroyDisplay, type LayerContext } from '../BaseGraphics';
import { CanvasEvents, type ScaleHandle } from '../canvasEventBus';
import { dashedLine } from '../shapes';
import type { Bounds } from '../types';

export const IMAGE_ALPHA = 0.5;
export const IMAGE_HANDLE_RADIUS = 5;
export const DRAGGED_HANDLE_COLOR = 0x0088cc;

/** The placement that centres an image on (0, 0) filling 90 % of the view in the tighter direction. */
export function initialPlacement(width: number, height: number, view: Bounds): ImagePlacementRecord {
  const vw = view.maxX - view.minX;
  const vh = view.maxY - view.minY;
  const s = Math.min((vw * 0.9) / width, (vh * 0.9) / height);
  const scale = Number.isFinite(s) && s > 0 ? s : 1;
  return { x: 0, y: 0, width, height, scaleX: scale, scaleY: -scale, isLocked: false };
}

/** The scaled image's box in units. */
export function placementBounds(p: ImagePlacementRecord): Bounds {
  const w = (p.width * Math.abs(p.scaleX)) / 2;
  const h = (p.height * Math.abs(p.scaleY)) / 2;
  return { minX: p.x - w, maxX: p.x + w, minY: p.y - h, maxY: p.y + h };
}

/** The eight image handles: 0 bottom left, 1 bottom middle, ... 4 top right, ... 7 left middle (y up). */
export function imageHandlePositions(b: Bounds): Point[] {
  const mx = (b.minX + b.maxX) / 2;
  const my = (b.minY + b.maxY) / 2;
  return [
    { x: b.minX, y: b.minY },
    { x: mx, y: b.minY },
    { x: b.maxX, y: b.minY },
    { x: b.maxX, y: my },
    { x: b.maxX, y: b.maxY },
    { x: mx, y: b.maxY },
    { x: b.minX, y: b.maxY },
    { x: b.minX, y: my },
  ];
}

export function imageScaleHandle(handles: readonly Point[], i: number): ScaleHandle {
  const handle: ScaleHandle = { index: i, pivot: { ...handles[(i + 4) % 8] } };
  if (i % 2 === 1) handle.axis = i % 4 === 1 ? 'y' : 'x';
  return handle;
}

export class BackgroundImageGraphics extends BaseGraphics {
  private sprite: Sprite | null = null;
  private texture: Texture | null = null;
  private border: Graphics | null = null;
  placement: ImagePlacementRecord | null = null;
  private selected = false;
  private activeHandle: number | null = null;
  /** The drag offset of the selection border (the image's ghost while it is dragged). */
  private borderOffset: Point = { x: 0, y: 0 };
  private borderColor = 0x2dd4bf;

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 2,
  ) {
    super('backgroundImageGraphics', zIndex, { updateOn: 'zoomEnd' });
    if (!ctx.viewOnly) this.listen();
  }

  load(bitmap: ImageBitmap | HTMLImageElement | HTMLCanvasElement, view: Bounds): ImagePlacementRecord {
    const placement = initialPlacement(bitmap.width, bitmap.height, view);
    this.place(bitmap, placement);
    return { ...placement };
  }

  place(bitmap: ImageBitmap | HTMLImageElement | HTMLCanvasElement, placement: ImagePlacementRecord): void {
    this.destroy();
    this.texture = Texture.from(bitmap as HTMLCanvasElement);
    const sprite = new Sprite(this.texture);
    sprite.anchor.set(0.5);
    sprite.alpha = IMAGE_ALPHA;
    this.sprite = sprite;
    this.container.addChild(sprite);
    this.setPlacement(placement);
  }

  setPlacement(placement: Partial<ImagePlacementRecord>): void {
    if (!this.placement && !this.sprite) return;
    this.placement = { ...(this.placement ?? ({} as ImagePlacementRecord)), ...placement } as ImagePlacementRecord;
    const p = this.placement;
    if (this.sprite) {
      this.sprite.position.set(p.x, p.y);
      this.sprite.scale.set(p.scaleX, p.scaleY);
    }
    if (this.selected) this.drawBorder();
  }

  setBorderColor(color: number): void {
    this.borderColor = color;
    if (this.selected) this.drawBorder();
  }

  buildSelectionBorder(): void {
    this.selected = true;
    this.drawBorder();
  }

  updateSelectionBorder(placement?: Partial<ImagePlacementRecord>): void {
    if (placement) this.setPlacement(placement);
    else if (this.selected) this.drawBorder();
  }

  destroySelectionBorder(): void {
    this.selected = false;
    this.activeHandle = null;
    if (this.border) destroyDisplay(this.border);
    this.border = null;
  }

  /** Shifts the selection border by a drag offset; the image stays where it is. */
  moveSelectionBorder(offset: Point): void {
    this.borderOffset = { x: offset.x, y: offset.y };
    this.border?.position.set(offset.x, offset.y);
  }

  get selectionBorderOffset(): Point {
    return { ...this.borderOffset };
  }

  selectHandle(index: number | null): void {
    this.activeHandle = index;
    if (this.selected) this.drawBorder();
  }

  setLocked(locked: boolean): void {
    if (!this.placement) return;
    this.placement = { ...this.placement, isLocked: locked };
    if (this.selected) this.drawBorder();
  }

  private drawBorder(): void {
    if (this.border) destroyDisplay(this.border);
    this.border = null;
    const p = this.placement;
    if (!p) return;
    const s = this.currentViewportScale;
    const b = placementBounds(p);
    const g = new Graphics();
    const corners = [
      { x: b.minX, y: b.minY },
      { x: b.maxX, y: b.minY },
      { x: b.maxX, y: b.maxY },
      { x: b.minX, y: b.maxY },
    ];
    if (p.isLocked) {
      for (let i = 0; i < 4; i++) dashedLine(g, corners[i], corners[(i + 1) % 4], 5 / s, 5 / s);
      g.stroke({ width: 2 / s, color: this.borderColor });
    } else {
      g.rect(b.minX, b.minY, b.maxX - b.minX, b.maxY - b.minY).stroke({ width: 2 / s, color: this.borderColor });
      imageHandlePositions(b).forEach((h, i) => {
        g.circle(h.x, h.y, IMAGE_HANDLE_RADIUS / s).fill(
          i === this.activeHandle ? DRAGGED_HANDLE_COLOR : this.borderColor,
        );
      });
    }
    g.position.set(this.borderOffset.x, this.borderOffset.y);
    this.border = g;
    this.container.addChild(g);
  }

  protected override onScaleChanged(): void {
    if (this.selected) this.drawBorder();
  }

  pickHandle(x: number, y: number): ScaleHandle | null {
    const p = this.placement;
    if (!p || !this.selected || p.isLocked) return null;
    const r = IMAGE_HANDLE_RADIUS / this.currentViewportScale;
    const handles = imageHandlePositions(placementBounds(p));
    for (let i = 0; i < 8; i++) {
      if ((handles[i].x - x) ** 2 + (handles[i].y - y) ** 2 <= r * r) return imageScaleHandle(handles, i);
    }
    return null;
  }

  private inside(x: number, y: number): boolean {
    const p = this.placement;
    if (!p || !this.visible) return false;
    const b = placementBounds(p);
    return x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY;
  }

  private listen(): void {
    const c = this.container;
    c.eventMode = 'static';
    c.hitArea = { contains: (x: number, y: number) => this.pickHandle(x, y) !== null || this.inside(x, y) };
    c.on('pointerdown', (e: FederatedPointerEvent) => {
      const pt = c.toLocal(e.global);
      const payload = { localX: pt.x, localY: pt.y, rawEvent: e };
      const handle = this.pickHandle(pt.x, pt.y);
      if (handle) this.ctx.bus.emit(CanvasEvents.IMAGE_SCALE_HANDLE_DOWN, payload, handle);
      else if (this.placement) this.ctx.bus.emit(CanvasEvents.IMAGE_MOUSE_DOWN, payload, { ...this.placement });
    });
    c.on('pointertap', (e: FederatedPointerEvent) => {
      const pt = c.toLocal(e.global);
      if (this.placement && this.inside(pt.x, pt.y))
        this.ctx.bus.emit(CanvasEvents.IMAGE_CLICK, { localX: pt.x, localY: pt.y, rawEvent: e }, { ...this.placement });
    });
  }

  override destroy(): void {
    this.destroySelectionBorder();
    super.destroy();
    this.sprite = null;
    this.texture?.destroy(true);
    this.texture = null;
    this.placement = null;
  }
}
