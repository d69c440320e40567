// The box of one highlighted outline: its mask (widened like the outline masks) filled in the
// outline mask colour at alpha 0.3 and stroked with the `outlineMask` width in units. Permanent.
import { Graphics } from 'pixi.js';
import type { ViewSettings } from '@/state/editorChannels';
import type { OutlineRecord } from '@/state/records';
import { BaseGraphics, type LayerContext } from '../BaseGraphics';
import { parseColor } from '../textures';
import { widenedMask } from './OutlineMaskGraphics';

export class OutlineHighlightGraphics extends BaseGraphics {
  constructor(
    private readonly ctx: LayerContext,
    zIndex = 30,
  ) {
    super('outlineHighlightGraphics', zIndex);
  }

  build(outline: OutlineRecord, viewSettings: ViewSettings): void {
    this.clear();
    const m = widenedMask(outline.mask);
    const color = parseColor(this.ctx.colors().outlineMaskColor).color;
    const g = new Graphics()
      .rect(m.minX, m.minY, m.maxX - m.minX, m.maxY - m.minY)
      .fill({ color, alpha: 0.3 })
      .stroke({ width: viewSettings.outlineMask.size, color });
    this.container.addChild(g);
  }

  override destroy(): void {
    console.warn('OutlineHighlightGraphics cannot be destroyed');
  }
}
