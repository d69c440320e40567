// Developer border: a red rectangle of width 6 around the screen, on the stage (screen pixels).
import { Graphics } from 'pixi.js';
import { BaseGraphics } from '../BaseGraphics';

export class BorderGraphics extends BaseGraphics {
  private readonly g = new Graphics();

  constructor(zIndex = 1) {
    super('borderGraphics', zIndex);
    this.container.addChild(this.g);
  }

  drawBorder(show: boolean, width: number, height: number): void {
    this.g.clear();
    if (!show) return;
    this.g.rect(3, 3, Math.max(width - 6, 0), Math.max(height - 6, 0)).stroke({ width: 6, color: 0xff0000 });
  }

  override destroy(): void {
    console.warn('BorderGraphics cannot be destroyed');
  }
}
