// The snap indicator: for an object-edge snap the snap edges as lines, for a point, grid or line
// snap a small circle at the snapped point, both 2 pixels wide in the snap indicator colour.
// Permanent, and never takes pointer events.
import { Graphics } from 'pixi.js';
import type { Point } from '@/engine';
import { BaseGraphics, type LayerContext } from '../BaseGraphics';
import type { SnapEdge, SnapResult } from '../snapTypes';
import { parseColor } from '../textures';

/** The circle's radius and the line width, in pixels. */
export const SNAP_CIRCLE_RADIUS = 4;
export const SNAP_LINE_WIDTH = 2;

export type SnapIndicatorShape =
  | { kind: 'none' }
  | { kind: 'edges'; edges: SnapEdge[]; width: number }
  | { kind: 'circle'; center: Point; radius: number; width: number };

/** What the indicator draws for a snap result at a scale (units). */
export function snapIndicatorShape(result: SnapResult | null, scale: number): SnapIndicatorShape {
  if (!result || !result.isSnapped || result.hideIndicator || result.snapKind === 'none') return { kind: 'none' };
  const width = SNAP_LINE_WIDTH / scale;
  if (result.snapKind === 'objectEdge') {
    return result.snapEdges.length > 0 ? { kind: 'edges', edges: result.snapEdges, width } : { kind: 'none' };
  }
  return { kind: 'circle', center: { ...result.point }, radius: SNAP_CIRCLE_RADIUS / scale, width };
}

export class SnapIndicatorGraphics extends BaseGraphics {
  private result: SnapResult | null = null;
  private readonly graphics = new Graphics();

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 40,
  ) {
    super('snapIndicatorGraphics', zIndex, { updateOn: 'zoomEnd' });
    this.container.eventMode = 'none';
    this.graphics.eventMode = 'none';
    this.container.addChild(this.graphics);
  }

  update(result: SnapResult | null): void {
    this.result = result;
    this.redraw();
  }

  hide(): void {
    this.result = null;
    this.graphics.clear();
  }

  /** Draws again in the current theme's colours (after a dark-mode change). */
  updateColors(): void {
    this.redraw();
  }

  get shape(): SnapIndicatorShape {
    return snapIndicatorShape(this.result, this.currentViewportScale);
  }

  protected override draw(): void {
    const g = this.graphics.clear();
    const shape = this.shape;
    if (shape.kind === 'none') return;
    const { color } = parseColor(this.ctx.colors().snapIndicatorColor);
    if (shape.kind === 'circle') {
      g.circle(shape.center.x, shape.center.y, shape.radius).stroke({ width: shape.width, color });
      return;
    }
    for (const e of shape.edges) g.moveTo(e.start.x, e.start.y).lineTo(e.end.x, e.end.y);
    g.stroke({ width: shape.width, color });
  }

  /** Only hides: the drawing lives as long as the canvas. */
  override clear(): void {
    this.hide();
  }

  override destroy(): void {
    console.warn('SnapIndicatorGraphics cannot be destroyed');
  }
}
