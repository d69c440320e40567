// The machine's sewing area, filled in the theme's area colour, and the grid over it: hairlines at
// every multiple of the grid margins. Permanent: it outlives every rebuild of the program layers.
import { Graphics } from 'pixi.js';
import type { CanvasColors } from '@/state/canvasThemes';
import { BaseGraphics } from '../BaseGraphics';
import { parseColor } from '../textures';
import type { GridSettings, SewingAreaEdges } from '../types';

/** The grid's line positions on one axis: every multiple of `margin` from `from` to `to`. */
export function gridLines(from: number, to: number, margin: number): number[] {
  if (!(margin > 0)) return [];
  const out: number[] = [];
  const last = Math.floor(to / margin);
  // Guard against a margin so small that the grid would have no visible use.
  if (last - Math.ceil(from / margin) > 10000) return [];
  for (let i = Math.ceil(from / margin); i <= last; i++) out.push(i * margin + 0);
  return out;
}

export class SewingAreaGraphics extends BaseGraphics {
  private readonly area = new Graphics();
  private readonly grid = new Graphics();
  private edges: SewingAreaEdges = { leftEdge: 0, bottomEdge: 0, rightEdge: 0, topEdge: 0 };
  private gridSettings: GridSettings = { visible: true, marginX: 100, marginY: 100 };
  private colors: CanvasColors | null = null;

  constructor(zIndex = 1) {
    super('sewingAreaGraphics', zIndex);
    this.container.addChild(this.area, this.grid);
  }

  updateArea(edges: SewingAreaEdges, colors: CanvasColors): void {
    this.edges = { ...edges };
    this.colors = colors;
    const { leftEdge, bottomEdge, rightEdge, topEdge } = edges;
    const fill = parseColor(colors.areaColor);
    this.area.clear();
    this.area.rect(leftEdge, bottomEdge, rightEdge - leftEdge, topEdge - bottomEdge).fill(fill);
    this.updateGrid(this.gridSettings, colors);
  }

  updateGrid(settings: GridSettings, colors: CanvasColors | null = this.colors): void {
    this.gridSettings = { ...settings };
    this.grid.clear();
    if (!settings.visible || !colors) return;
    const { leftEdge, bottomEdge, rightEdge, topEdge } = this.edges;
    for (const x of gridLines(leftEdge, rightEdge, settings.marginX))
      this.grid.moveTo(x, bottomEdge).lineTo(x, topEdge);
    for (const y of gridLines(bottomEdge, topEdge, settings.marginY))
      this.grid.moveTo(leftEdge, y).lineTo(rightEdge, y);
    this.grid.stroke({ width: 1, color: parseColor(colors.gridColor).color, alpha: 0.5, pixelLine: true });
  }

  override destroy(): void {
    console.warn('SewingAreaGraphics cannot be destroyed');
  }
}
