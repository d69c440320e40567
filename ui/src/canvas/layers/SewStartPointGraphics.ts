// The sewing start point: its icon centred on the point, `sewStartPoint` size pixels wide.
import { Sprite, Texture, type FederatedPointerEvent } from 'pixi.js';
import type { Point } from '@/engine';
import type { ViewSettings } from '@/state/editorChannels';
import { BaseGraphics, destroyDisplay, type LayerContext } from '../BaseGraphics';
import { CanvasEvents } from '../canvasEventBus';
import { canvasTexture, iconCanvas, loadImage, SPRITE_RESOLUTION } from '../textures';

export const SEW_START_ICON = '/icons/sew-start-point.svg';

export class SewStartPointGraphics extends BaseGraphics {
  private image: HTMLImageElement | null = null;
  private texture: Texture | null = null;
  private textureSize = 0;
  private sprite: Sprite | null = null;
  private point: Point | null = null;
  private size = 20;
  private generation = 0;

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 25,
  ) {
    super('sewStartPointGraphics', zIndex, { updateOn: 'zoom' });
    if (!ctx.viewOnly) this.listen();
  }

  async loadTextures(): Promise<void> {
    this.image ??= await loadImage(SEW_START_ICON);
  }

  build(point: Point, viewSettings: ViewSettings): void {
    const generation = ++this.generation;
    this.point = { x: point.x, y: point.y };
    this.size = viewSettings.sewStartPoint.size;
    if (this.image) {
      this.drawSprite();
      return;
    }
    void this.loadTextures().then(() => {
      // A newer build while the icon loaded wins.
      if (generation === this.generation) this.drawSprite();
    });
  }

  private drawSprite(): void {
    this.clearSprite();
    if (!this.point || !this.image) return;
    if (!this.texture || this.textureSize !== this.size) {
      this.texture?.destroy(true);
      this.texture = canvasTexture(iconCanvas(this.image, Math.max(1, this.size * SPRITE_RESOLUTION)));
      this.textureSize = this.size;
    }
    const sprite = new Sprite(this.texture);
    sprite.anchor.set(0.5);
    sprite.position.set(this.point.x, this.point.y);
    this.sprite = sprite;
    this.applyScale();
    this.container.addChild(sprite);
  }

  private applyScale(): void {
    if (!this.sprite) return;
    const side = this.size / this.currentViewportScale;
    this.sprite.width = side;
    // Upright in the y-up base container.
    this.sprite.height = -side;
  }

  protected override onScaleChanged(): void {
    this.applyScale();
  }

  private hit(x: number, y: number): boolean {
    if (!this.point || !this.visible) return false;
    const half = this.size / 2 / this.currentViewportScale;
    return Math.abs(x - this.point.x) <= half && Math.abs(y - this.point.y) <= half;
  }

  private listen(): void {
    const c = this.container;
    c.eventMode = 'static';
    c.hitArea = { contains: (x: number, y: number) => this.hit(x, y) };
    c.on('pointerdown', (e: FederatedPointerEvent) => {
      const p = c.toLocal(e.global);
      if (this.point)
        this.ctx.bus.emit(
          CanvasEvents.SEW_START_POINT_MOUSE_DOWN,
          { localX: p.x, localY: p.y, rawEvent: e },
          this.point,
        );
    });
    c.on('pointertap', (e: FederatedPointerEvent) => {
      const p = c.toLocal(e.global);
      if (this.point)
        this.ctx.bus.emit(CanvasEvents.SEW_START_POINT_CLICK, { localX: p.x, localY: p.y, rawEvent: e }, this.point);
    });
  }

  private clearSprite(): void {
    if (this.sprite) destroyDisplay(this.sprite);
    this.sprite = null;
  }

  override destroy(): void {
    this.generation++;
    this.clearSprite();
    this.point = null;
    super.destroy();
  }
}
