// Feed segments: dashed with the `feed` dash and gap in pixels, width `feed`, coloured by the tint.
import type { ViewSettings } from '@/state/editorChannels';
import type { SegmentRecord } from '@/state/records';
import { BaseGraphics, lineWidth } from '../BaseGraphics';
import { QuadWriter, quadMesh } from '../quads';
import { dashes, dashTexture, writeDashedRecords } from './lineDrawing';

export class FeedLineGraphics extends BaseGraphics {
  private segments: readonly SegmentRecord[] = [];
  private feed: ViewSettings['feed'] = { visible: true, size: 2, dash: 4, gap: 2 };
  private readonly writer = new QuadWriter(0);

  constructor(zIndex = 2) {
    super('feedLineGraphics', zIndex, { updateOn: 'zoomEnd' });
  }

  build(segments: readonly SegmentRecord[], viewSettings: ViewSettings, scale = this.currentViewportScale): void {
    this.segments = segments;
    this.feed = { ...viewSettings.feed };
    this.currentViewportScale = scale;
    this.redraw();
  }

  protected draw(): void {
    this.clear();
    const scale = this.currentViewportScale;
    const dash = Math.max(this.feed.dash / scale, 0);
    const gap = Math.max(this.feed.gap / scale, 0);
    this.writer.reset();
    writeDashedRecords(this.writer, this.segments, lineWidth(this.feed.size, scale), dashes(dash, gap));
    const mesh = quadMesh(this.writer, dashTexture(dash, gap));
    if (mesh) {
      (mesh.geometry as { batchMode: string }).batchMode = 'no-batch';
      this.container.addChild(mesh);
    }
  }

  override destroy(): void {
    super.destroy();
    this.segments = [];
  }
}
