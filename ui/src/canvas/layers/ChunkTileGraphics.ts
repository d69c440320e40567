// Developer chunk tiles: every culling chunk's rectangle in gold, line width 6, alpha 0.2.
import { Graphics } from 'pixi.js';
import { BaseGraphics } from '../BaseGraphics';
import type { Chunk } from '../ChunkBasedCulling';

export class ChunkTileGraphics extends BaseGraphics {
  constructor(zIndex = 2) {
    super('chunkTileGraphics', zIndex);
  }

  drawTiles(chunks: Iterable<Chunk>): void {
    this.clear();
    const g = new Graphics();
    for (const { bounds } of chunks)
      g.rect(bounds.minX, bounds.minY, bounds.maxX - bounds.minX, bounds.maxY - bounds.minY);
    g.stroke({ width: 6, color: 0xffd700, alpha: 0.2 });
    this.container.addChild(g);
  }
}
