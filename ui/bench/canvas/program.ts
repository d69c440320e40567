// A synthetic program for the canvas benchmark: outlines of zigzag needle points with a feed to
// each outline's start, a few codes and back tacks, in read-back records.
import { ECodeId, ENeedlePointAttr, EPunchPointAttr } from '@/engine';
import type { BackTackEdge, NeedlePointRecord, OutlineRecord, PunchPointRecord, SegmentRecord } from '@/state/records';

export interface Program {
  outlines: OutlineRecord[];
  needlePoints: NeedlePointRecord[];
  punchPoints: PunchPointRecord[];
  stitches: SegmentRecord[];
  feeds: SegmentRecord[];
  backTacks: BackTackEdge[];
  starts: { x: number; y: number }[];
  ends: { x: number; y: number }[];
}

export const AREA = { leftEdge: -6000, bottomEdge: -4000, rightEdge: 6000, topEdge: 4000 };

export function makeProgram(outlineCount: number, pointsPerOutline: number): Program {
  const cols = Math.ceil(Math.sqrt(outlineCount * 1.5));
  const cellW = (AREA.rightEdge - AREA.leftEdge) / cols;
  const rows = Math.ceil(outlineCount / cols);
  const cellH = (AREA.topEdge - AREA.bottomEdge) / rows;
  const outlines: OutlineRecord[] = [];
  const needlePoints: NeedlePointRecord[] = [
    { needlePointIndex: 0, outlineIndex: -1, x: 0, y: 0, attr: 0, isFeed: false, codes: [] },
  ];
  const punchPoints: PunchPointRecord[] = [];
  const backTacks: BackTackEdge[] = [];
  for (let o = 0; o < outlineCount; o++) {
    const x0 = AREA.leftEdge + (o % cols) * cellW + cellW * 0.1;
    const y0 = AREA.bottomEdge + Math.floor(o / cols) * cellH + cellH * 0.1;
    const nps: NeedlePointRecord[] = [];
    for (let i = 0; i < pointsPerOutline; i++) {
      const t = i / (pointsPerOutline - 1);
      const x = Math.round(x0 + t * cellW * 0.8);
      const y = Math.round(y0 + cellH * 0.4 + Math.sin(t * Math.PI * 4) * cellH * 0.3 + (i % 2) * 8);
      const codes = i === 10 && o % 2 === 0 ? [{ id: ECodeId.SEWING_SPEED, data: 20, subData: 0 }] : [];
      if (i === 50 && o % 5 === 0) codes.push({ id: ECodeId.TRIM, data: 0, subData: 0 });
      nps.push({
        needlePointIndex: i,
        outlineIndex: o,
        x,
        y,
        attr: i === 0 ? ENeedlePointAttr.FEED : ENeedlePointAttr.STITCH,
        isFeed: i === 0,
        codes,
      });
    }
    const pps: PunchPointRecord[] = [0, 0.5, 1].map((t, k) => ({
      outlineIndex: o,
      punchPointIndex: k,
      x: nps[Math.round(t * (pointsPerOutline - 1))].x,
      y: nps[Math.round(t * (pointsPerOutline - 1))].y,
      attr: EPunchPointAttr.LINE,
      tangentX: 0,
      tangentY: 0,
      isStart: k === 0,
      isEnd: k === 2,
    }));
    let left = Infinity;
    let right = -Infinity;
    let bottom = Infinity;
    let top = -Infinity;
    for (const p of nps) {
      left = Math.min(left, p.x);
      right = Math.max(right, p.x);
      bottom = Math.min(bottom, p.y);
      top = Math.max(top, p.y);
    }
    outlines.push({
      index: o,
      numStitch: nps.length,
      mask: { left, right, top, bottom },
      needlePoints: nps,
      punchPoints: pps,
      isGuide: false,
      GetSewingProperty: () => ({ Get: () => 0 }),
      GetOutlineType: () => 0,
      GetOutlineSubType: () => 0,
    });
    needlePoints.push(...nps);
    punchPoints.push(...pps);
    if (o % 10 === 0) backTacks.push({ mode: 1, points: nps.slice(0, 4) });
  }
  const stitches: SegmentRecord[] = [];
  const feeds: SegmentRecord[] = [];
  for (let i = 1; i < needlePoints.length; i++) {
    const a = needlePoints[i - 1];
    const b = needlePoints[i];
    (b.isFeed ? feeds : stitches).push({ fromX: a.x, fromY: a.y, toX: b.x, toY: b.y });
  }
  const starts = outlines.map((o) => o.needlePoints[0]);
  const ends = outlines.map((o) => o.needlePoints[o.needlePoints.length - 1]);
  return { outlines, needlePoints, punchPoints, stitches, feeds, backTacks, starts, ends };
}
