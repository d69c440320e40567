// Ghosts of the needle or punch points being dragged: discs of the point size (by the size rule)
// in the kind's colour at alpha 0.6, drawn once as one mesh and moved as one by the drag offset.
import type { Mesh } from 'pixi.js';
import type { Point } from '@/engine';
import type { CanvasColors } from '@/state/canvasThemes';
import { BaseGraphics, pointRadius, type LayerContext } from '../BaseGraphics';
import { QuadWriter, quadMesh } from '../quads';
import { colorNumber, discTexture } from '../textures';

export const GHOST_ALPHA = 0.6;

export class PointGhostGraphics extends BaseGraphics {
  private xs = new Float64Array(0);
  private ys = new Float64Array(0);
  private size = 20;
  private mesh: Mesh | null = null;
  private readonly writer = new QuadWriter(0);

  constructor(
    name: 'needlePointGhostGraphics' | 'punchPointGhostGraphics',
    zIndex: number,
    private readonly ctx: LayerContext,
    private readonly colorKey: keyof CanvasColors & ('needlePointColor' | 'punchPointColor'),
  ) {
    super(name, zIndex, { updateOn: 'zoomEnd' });
  }

  /** The ghosts of the points at their positions before the drag; `size` is the point size in pixels. */
  build(points: readonly Point[], size: number): void {
    this.xs = Float64Array.from(points, (p) => p.x);
    this.ys = Float64Array.from(points, (p) => p.y);
    this.size = size;
    this.container.position.set(0, 0);
    this.currentViewportScale = this.ctx.scale();
    this.redraw();
  }

  /** Draws again in the current theme's colours (after a dark-mode change). */
  updateColors(): void {
    this.redraw();
  }

  /** Moves every ghost by the drag offset (nothing is redrawn). */
  move(offset: Point): void {
    this.container.position.set(offset.x, offset.y);
  }

  get offset(): Point {
    return { x: this.container.position.x, y: this.container.position.y };
  }

  get count(): number {
    return this.xs.length;
  }

  /** The radius of the ghosts now, in units. */
  get radius(): number {
    return pointRadius(this.size, this.currentViewportScale, this.ctx.lod());
  }

  get color(): number {
    return colorNumber(this.ctx.colors()[this.colorKey]);
  }

  protected override draw(): void {
    this.clear();
    this.mesh = null;
    const n = this.xs.length;
    if (n === 0) return;
    const r = this.radius;
    const w = this.writer;
    w.reset();
    w.reserve(n);
    for (let i = 0; i < n; i++) w.square(this.xs[i], this.ys[i], r);
    this.mesh = quadMesh(w, discTexture(), this.color, GHOST_ALPHA);
    if (this.mesh) this.container.addChild(this.mesh);
  }

  override destroy(): void {
    this.xs = new Float64Array(0);
    this.ys = new Float64Array(0);
    this.mesh = null;
    this.container.position.set(0, 0);
    super.destroy();
  }
}
