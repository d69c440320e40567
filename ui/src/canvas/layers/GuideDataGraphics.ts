// Guide outlines (no needle points): each drawn as its shape from the punch points, width `guide`,
// in the theme's guide colour.
import type { ViewSettings } from '@/state/editorChannels';
import type { OutlineRecord } from '@/state/records';
import { BaseGraphics, lineWidth, type LayerContext } from '../BaseGraphics';
import { QuadWriter, quadMesh } from '../quads';
import { shapePolylines } from '../shapes';
import { solidTexture, writeSolid } from './lineDrawing';

export class GuideDataGraphics extends BaseGraphics {
  private packed: number[] = [];
  private size = 2;
  private color = 0xffffff;
  private readonly writer = new QuadWriter(256);

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 2,
  ) {
    super('guideDataGraphics', zIndex, { updateOn: 'zoomEnd' });
  }

  build(outlines: readonly OutlineRecord[], viewSettings: ViewSettings, color: number): void {
    this.packed = [];
    const spline = this.ctx.plot.PlotSpline?.bind(this.ctx.plot);
    for (const outline of outlines) {
      for (const line of shapePolylines(outline.punchPoints, spline)) {
        for (let i = 1; i < line.length; i++) this.packed.push(line[i - 1].x, line[i - 1].y, line[i].x, line[i].y);
      }
    }
    this.size = viewSettings.guide.size;
    this.color = color;
    this.redraw();
  }

  protected draw(): void {
    this.clear();
    this.writer.reset();
    writeSolid(this.writer, this.packed, lineWidth(this.size, this.currentViewportScale));
    const mesh = quadMesh(this.writer, solidTexture(), this.color);
    if (mesh) this.container.addChild(mesh);
  }
}
