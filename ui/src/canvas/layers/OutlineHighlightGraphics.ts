// The box of one highlighted outline: its mask (widened like the outline masks) filled in the
// outline mask colour at alpha 0.3 and stroked with the `outlineMask` width in units. Permanent.
import { Graphics } from 'pixi.js';
import type { ViewSettings } from '@/state/editorChannels';
import type { OutlineRecord } from '@/state/records';
import { BaseGraphics, type LayerContext } from '../BaseGraphics';
import { parseColor } from '../textures';
import { widenedMask } from './OutlineMaskGraphics';

export class OutlineHighlightGraphics extends BaseGraphics {
  private shown: { outline: OutlineRecord; viewSettings: ViewSettings } | null = null;

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 30,
  ) {
    super('outlineHighlightGraphics', zIndex);
  }

  build(outline: OutlineRecord, viewSettings: ViewSettings): void {
    this.clear();
    this.shown = { outline, viewSettings };
    const m = widenedMask(outline.mask);
    const color = parseColor(this.ctx.colors().outlineMaskColor).color;
    const g = new Graphics()
      .rect(m.minX, m.minY, m.maxX - m.minX, m.maxY - m.minY)
      .fill({ color, alpha: 0.3 })
      .stroke({ width: viewSettings.outlineMask.size, color });
    this.container.addChild(g);
  }

  override clear(): void {
    this.shown = null;
    super.clear();
  }

  /** Draws the box shown again in the current theme's colours. */
  updateColors(): void {
    const shown = this.shown;
    if (shown) this.build(shown.outline, shown.viewSettings);
  }

  override destroy(): void {
    console.warn('OutlineHighlightGraphics cannot be destroyed');
  }
}
