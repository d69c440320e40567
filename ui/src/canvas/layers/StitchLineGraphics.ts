// Stitch segments: one stroke of the `line` width, drawn white and coloured by the layer's tint.
import type { ViewSettings } from '@/state/editorChannels';
import type { SegmentRecord } from '@/state/records';
import { BaseGraphics, lineWidth } from '../BaseGraphics';
import { QuadWriter, quadMesh } from '../quads';
import { solidTexture, writeSolidRecords } from './lineDrawing';

export class StitchLineGraphics extends BaseGraphics {
  private segments: readonly SegmentRecord[] = [];
  private size = 2;
  private readonly writer = new QuadWriter(0);

  constructor(zIndex = 2) {
    super('stitchLineGraphics', zIndex, { updateOn: 'zoomEnd' });
  }

  build(segments: readonly SegmentRecord[], viewSettings: ViewSettings, scale = this.currentViewportScale): void {
    this.segments = segments;
    this.size = viewSettings.line.size;
    this.currentViewportScale = scale;
    this.redraw();
  }

  protected draw(): void {
    this.clear();
    this.writer.reset();
    writeSolidRecords(this.writer, this.segments, lineWidth(this.size, this.currentViewportScale));
    const mesh = quadMesh(this.writer, solidTexture());
    if (mesh) this.container.addChild(mesh);
  }

  override destroy(): void {
    super.destroy();
    this.segments = [];
  }
}
