// Back tacks: the needle points of each back-tack edge as a polyline of the `backTack` width at
// alpha 0.5, coloured by the tint.
import type { ViewSettings } from '@/state/editorChannels';
import type { BackTackEdge } from '@/state/records';
import { BaseGraphics, lineWidth } from '../BaseGraphics';
import { QuadWriter, quadMesh } from '../quads';
import { solidTexture, writeSolid } from './lineDrawing';

export class BackTackGraphics extends BaseGraphics {
  private packed: number[] = [];
  private size = 10;
  private readonly writer = new QuadWriter(64);

  constructor(zIndex = 3) {
    super('backTackGraphics', zIndex, { updateOn: 'zoom' });
  }

  build(edges: readonly BackTackEdge[], viewSettings: ViewSettings, scale = this.currentViewportScale): void {
    this.packed = [];
    for (const edge of edges) {
      for (let i = 1; i < edge.points.length; i++) {
        const a = edge.points[i - 1];
        const b = edge.points[i];
        this.packed.push(a.x, a.y, b.x, b.y);
      }
    }
    this.size = viewSettings.backTack.size;
    this.currentViewportScale = scale;
    this.redraw();
  }

  protected draw(): void {
    this.clear();
    this.writer.reset();
    writeSolid(this.writer, this.packed, lineWidth(this.size, this.currentViewportScale));
    const mesh = quadMesh(this.writer, solidTexture(), 0xffffff, 0.5);
    if (mesh) this.container.addChild(mesh);
  }
}
