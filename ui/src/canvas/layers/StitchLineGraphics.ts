// Stitch segments: one stroke of the `line` width, drawn white and coloured by the layer's tint.
import type { ViewSettings } from '@/state/editorChannels';
import type { SegmentRecord } from '@/state/records';
import { BaseGraphics, lineWidth } from '../BaseGraphics';
import { QuadWriter, quadMesh } from '../quads';
import { packSegments, solidTexture, writeSolid } from './lineDrawing';

export class StitchLineGraphics extends BaseGraphics {
  private packed: Float64Array = new Float64Array(0);
  private size = 2;
  private readonly writer = new QuadWriter(1024);

  constructor(zIndex = 2) {
    super('stitchLineGraphics', zIndex, { updateOn: 'zoomEnd' });
  }

  build(segments: readonly SegmentRecord[], viewSettings: ViewSettings, scale = this.currentViewportScale): void {
    this.packed = packSegments(segments);
    this.size = viewSettings.line.size;
    this.currentViewportScale = scale;
    this.redraw();
  }

  redraw(): void {
    this.clear();
    this.writer.reset();
    writeSolid(this.writer, this.packed, lineWidth(this.size, this.currentViewportScale));
    const mesh = quadMesh(this.writer, solidTexture());
    if (mesh) this.container.addChild(mesh);
  }

  protected override onScaleChanged(): void {
    this.redraw();
  }
}
