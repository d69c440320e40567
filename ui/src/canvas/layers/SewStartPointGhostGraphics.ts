// The ghost of the sewing start point being dragged: its icon at alpha 0.6, `sewStartPoint` size
// pixels wide, at the start point plus the drag offset.
import { Sprite, Texture } from 'pixi.js';
import type { Point } from '@/engine';
import { BaseGraphics, destroyDisplay, type LayerContext } from '../BaseGraphics';
import { canvasTexture, iconCanvas, loadImage, SPRITE_RESOLUTION } from '../textures';
import { SEW_START_ICON } from './SewStartPointGraphics';
import { GHOST_ALPHA } from './PointGhostGraphics';

export class SewStartPointGhostGraphics extends BaseGraphics {
  private image: HTMLImageElement | null = null;
  private texture: Texture | null = null;
  private textureSize = 0;
  private sprite: Sprite | null = null;
  private point: Point | null = null;
  private size = 20;
  private generation = 0;

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 30,
  ) {
    super('sewingStartPointGhostGraphics', zIndex, { updateOn: 'zoom' });
  }

  async loadTextures(): Promise<void> {
    this.image ??= await loadImage(SEW_START_ICON);
  }

  build(point: Point, size: number): void {
    const generation = ++this.generation;
    this.point = { x: point.x, y: point.y };
    this.size = size;
    this.container.position.set(0, 0);
    this.currentViewportScale = this.ctx.scale();
    if (this.image) {
      this.drawSprite();
      return;
    }
    void this.loadTextures().then(() => {
      if (generation === this.generation) this.drawSprite();
    });
  }

  /** Moves the ghost by the drag offset. */
  move(offset: Point): void {
    this.container.position.set(offset.x, offset.y);
  }

  /** The ghost's centre now. */
  get position(): Point | null {
    if (!this.point) return null;
    return { x: this.point.x + this.container.position.x, y: this.point.y + this.container.position.y };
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
    sprite.alpha = GHOST_ALPHA;
    sprite.position.set(this.point.x, this.point.y);
    this.sprite = sprite;
    this.applyScale();
    this.container.addChild(sprite);
  }

  private applyScale(): void {
    if (!this.sprite) return;
    const side = this.size / this.currentViewportScale;
    this.sprite.width = side;
    this.sprite.height = -side;
  }

  protected override onScaleChanged(): void {
    this.applyScale();
  }

  private clearSprite(): void {
    if (this.sprite) destroyDisplay(this.sprite);
    this.sprite = null;
  }

  override destroy(): void {
    this.generation++;
    this.clearSprite();
    this.point = null;
    this.container.position.set(0, 0);
    super.destroy();
  }
}
