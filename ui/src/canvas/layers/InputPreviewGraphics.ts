// The rubber band of the shape being drawn: the preview commands of the input handlers, each drawn
// with width max(w / scale, 0.5) (feed-like steps dashed with the feed pattern), drawn white and
// tinted with the preview shape colour. A command replaces the drawing unless it appends to it;
// every kept command is redrawn on zoom from its geometry, which is computed once.
import type { Texture } from 'pixi.js';
import type { Point } from '@/engine';
import type { ViewSettings } from '@/state/editorChannels';
import { BaseGraphics, lineWidth, type LayerContext } from '../BaseGraphics';
import { QuadWriter, quadMesh } from '../quads';
import { rubberBandGeometry, type InputPreviewCommand, type RubberBandGeometry } from '../shapes';
import { dashedSegment, dashes, dashTexture, solidTexture } from './lineDrawing';

interface Kept {
  width: number;
  geometry: RubberBandGeometry;
}

/** The width of a command without one. */
const DEFAULT_WIDTH = 1;

export class InputPreviewGraphics extends BaseGraphics {
  private kept: Kept[] = [];
  private feedDash = 4;
  private feedGap = 2;
  private readonly solid = new QuadWriter(0);
  private readonly dashed = new QuadWriter(0);

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 30,
  ) {
    super('inputPreviewGraphics', zIndex, { updateOn: 'zoom' });
  }

  /** Starts an empty preview; the feed pattern comes from the view settings. */
  build(viewSettings?: ViewSettings): void {
    if (viewSettings) {
      this.feedDash = viewSettings.feed.dash;
      this.feedGap = viewSettings.feed.gap;
    }
    this.kept = [];
    this.clear();
  }

  render(command: InputPreviewCommand): void {
    const plot = this.ctx.plot;
    const geometry = rubberBandGeometry(command, {
      plotSpline: plot.PlotSpline?.bind(plot),
      plotSplineWithTangent: plot.PlotSplineWithTangent?.bind(plot),
      feedDash: this.feedDash,
      feedGap: this.feedGap,
    });
    const kept = { width: command.width ?? DEFAULT_WIDTH, geometry };
    if (command.append) this.kept.push(kept);
    else this.kept = [kept];
    this.currentViewportScale = this.ctx.scale();
    this.redraw();
  }

  /** The number of commands drawn. */
  get commandCount(): number {
    return this.kept.length;
  }

  protected override draw(): void {
    this.clear();
    if (this.kept.length === 0) return;
    const scale = this.currentViewportScale;
    const d = dashes(Math.max(this.feedDash / scale, 0), Math.max(this.feedGap / scale, 0));
    const { solid, dashed } = this;
    solid.reset();
    dashed.reset();
    const each = (lines: Point[][], f: (a: Point, b: Point) => void) => {
      for (const line of lines) for (let i = 1; i < line.length; i++) f(line[i - 1], line[i]);
    };
    for (const { width, geometry } of this.kept) {
      const hw = lineWidth(width, scale) / 2;
      each(geometry.solid, (a, b) => solid.segment(a.x, a.y, b.x, b.y, hw, 0.5, 0.5));
      each(geometry.dashed, (a, b) => dashedSegment(dashed, a.x, a.y, b.x, b.y, hw, d));
    }
    const add = (w: QuadWriter, texture: Texture) => {
      const mesh = quadMesh(w, texture);
      if (mesh) this.container.addChild(mesh);
    };
    add(solid, solidTexture());
    add(dashed, dashTexture(d.dash, d.gap));
  }

  /** Removes every command and its drawing. */
  clearPreview(): void {
    this.kept = [];
    this.clear();
  }

  override destroy(): void {
    this.clearPreview();
  }
}
