// The start-point icon as a sprite centred on a point, `size` screen pixels wide at every zoom,
// drawn once its image has loaded: the start-point layer and its drag ghost.
import { Sprite, Texture } from 'pixi.js';
import type { Point } from '@/engine';
import { BaseGraphics, destroyDisplay } from '../BaseGraphics';
import { canvasTexture, iconCanvas, loadImage, SPRITE_RESOLUTION } from '../textures';

export const SEW_START_ICON = '/icons/sew-start-point.svg';

export abstract class StartPointIcon extends BaseGraphics {
  private image: HTMLImageElement | null = null;
  private texture: Texture | null = null;
  private textureSize = 0;
  private sprite: Sprite | null = null;
  private generation = 0;
  protected point: Point | null = null;
  protected size = 20;
  protected alpha = 1;

  async loadTextures(): Promise<void> {
    this.image ??= await loadImage(SEW_START_ICON);
  }

  /** Draws the icon at the point, now or when the image has loaded. */
  protected place(point: Point, size: number): void {
    const generation = ++this.generation;
    this.point = { x: point.x, y: point.y };
    this.size = size;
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
    sprite.alpha = this.alpha;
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
