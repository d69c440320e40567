// Feed segments: dashed with the `feed` dash and gap in pixels, width `feed`, coloured by the tint.
import type { ViewSettings } from '@/state/editorChannels';
import type { SegmentRecord } from '@/state/records';
import { BaseGraphics, lineWidth } from '../BaseGraphics';
import { QuadWriter, quadMesh } from '../quads';
import { dashTexture, packSegments, writeDashed } from './lineDrawing';

export class FeedLineGraphics extends BaseGraphics {
  private packed: Float64Array = new Float64Array(0);
  private feed: ViewSettings['feed'] = { visible: true, size: 2, dash: 4, gap: 2 };
  private readonly writer = new QuadWriter(256);

  constructor(zIndex = 2) {
    super('feedLineGraphics', zIndex, { updateOn: 'zoomEnd' });
  }

  build(segments: readonly SegmentRecord[], viewSettings: ViewSettings, scale = this.currentViewportScale): void {
    this.packed = packSegments(segments);
    this.feed = { ...viewSettings.feed };
    this.currentViewportScale = scale;
    this.redraw();
  }

  redraw(): void {
    this.clear();
    const scale = this.currentViewportScale;
    const dash = Math.max(this.feed.dash / scale, 0);
    const gap = Math.max(this.feed.gap / scale, 0);
    this.writer.reset();
    writeDashed(this.writer, this.packed, lineWidth(this.feed.size, scale), dash, gap);
    const mesh = quadMesh(this.writer, dashTexture(dash, gap));
    if (mesh) {
      (mesh.geometry as { batchMode: string }).batchMode = 'no-batch';
      this.container.addChild(mesh);
    }
  }

  protected override onScaleChanged(): void {
    this.redraw();
  }
}
