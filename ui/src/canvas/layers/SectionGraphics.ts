// Speed or tension sections: every stitch (not a feed) from its previous needle point, 8 units
// wide, in the colour that the section helper gives for the value at the previous point.
import type { NeedlePointRecord } from '@/state/records';
import { BaseGraphics } from '../BaseGraphics';
import { QuadWriter, quadMesh } from '../quads';
import { colorNumber, discTexture } from '../textures';
import { solidTexture } from './lineDrawing';

export const SECTION_WIDTH = 8;

export class SectionGraphics extends BaseGraphics {
  constructor(zIndex = 2) {
    super('sectionGraphics', zIndex);
  }

  /** `colorAt` gives the colour of the section that starts at a needle point. */
  build(needlePoints: readonly NeedlePointRecord[], colorAt: (point: NeedlePointRecord) => string | number): void {
    this.clear();
    const groups = new Map<number, QuadWriter>();
    const caps = new Map<number, QuadWriter>();
    const r = SECTION_WIDTH / 2;
    for (let i = 1; i < needlePoints.length; i++) {
      const b = needlePoints[i];
      if (b.isFeed) continue;
      const a = needlePoints[i - 1];
      const color = colorNumber(colorAt(a));
      let writer = groups.get(color);
      let cap = caps.get(color);
      if (!writer) groups.set(color, (writer = new QuadWriter(64)));
      if (!cap) caps.set(color, (cap = new QuadWriter(64)));
      writer.segment(a.x, a.y, b.x, b.y, r, 0.5, 0.5);
      // Round ends.
      cap.square(a.x, a.y, r);
      cap.square(b.x, b.y, r);
    }
    for (const [color, writer] of groups) {
      const mesh = quadMesh(writer, solidTexture(), color);
      if (mesh) this.container.addChild(mesh);
      const ends = quadMesh(caps.get(color)!, discTexture(), color);
      if (ends) this.container.addChild(ends);
    }
  }
}
