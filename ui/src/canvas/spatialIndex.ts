// The page's spatial index of the program: needle points, punch points, outline masks and outline
// strokes, each an R-tree rebuilt from the records of every read-back, with the point picks, the
// outline pick and the rectangle queries of the selection. Coordinates in program units, y up.
import type { Point } from '@/engine';
import type { NeedlePointRecord, OutlineRecord, PunchPointRecord } from '@/state/records';
import { RTreeIndex, type Box, type BoxVisitor } from './rtreeIndex';
import { DeferredBuild } from './deferredBuild';
import { SegmentIndex } from './segmentIndex';

/** The points of a guide outline's shape, sampled from its punch points (36 segments per curve). */
export type GuideShapeSampler = (punchPoints: readonly PunchPointRecord[]) => readonly Point[];

const pointOf = (p: Point): Point => p;

/** The box between two corners given in any order. */
function boxOf(minX: number, minY: number, maxX: number, maxY: number): Box {
  return {
    minX: Math.min(minX, maxX),
    minY: Math.min(minY, maxY),
    maxX: Math.max(minX, maxX),
    maxY: Math.max(minY, maxY),
  };
}

export class SpatialIndex {
  readonly needlePointsIndex = new RTreeIndex<NeedlePointRecord>();
  readonly punchPointsIndex = new RTreeIndex<PunchPointRecord>();
  readonly outlineMasksIndex = new RTreeIndex<OutlineRecord>();
  /** Segments of the outlines' paths, each owned by the outline's position in the rebuilt list. */
  readonly outlineStrokeIndex = new SegmentIndex();
  private strokeOutlines: readonly OutlineRecord[] = [];
  /**
   * The rebuild of the last read-back when it has been put off: every query and every direct
   * rebuild runs it first, so answers always come from the last read-back.
   */
  readonly deferred = new DeferredBuild();

  rebuildNeedlePointsIndex(points: readonly NeedlePointRecord[]): void {
    this.deferred.flush();
    this.needlePointsIndex.rebuild(points, pointOf);
  }

  rebuildPunchPointsIndex(points: readonly PunchPointRecord[]): void {
    this.deferred.flush();
    this.punchPointsIndex.rebuild(points, pointOf);
  }

  rebuildOutlineMaskIndex(outlines: readonly OutlineRecord[]): void {
    this.deferred.flush();
    const box = { minX: 0, minY: 0, maxX: 0, maxY: 0 };
    this.outlineMasksIndex.rebuildRects(outlines, ({ mask }) => {
      box.minX = mask.left;
      box.maxX = mask.right;
      box.minY = mask.bottom;
      box.maxY = mask.top;
      return box;
    });
  }

  /**
   * The stroke segments: for each outline the consecutive pairs of its points, which are its
   * needle points, or for a guide outline the points of its shape from `sampleGuideShape`.
   */
  rebuildOutlineStrokeIndex(outlines: readonly OutlineRecord[], sampleGuideShape: GuideShapeSampler): void {
    this.deferred.flush();
    this.strokeOutlines = outlines;
    this.outlineStrokeIndex.rebuildPaths(
      outlines.map((outline) => (outline.isGuide ? sampleGuideShape(outline.punchPoints) : outline.needlePoints)),
    );
  }

  clearNeedlePointsIndex(): void {
    this.deferred.flush();
    this.needlePointsIndex.clear();
  }

  clearPunchPointsIndex(): void {
    this.deferred.flush();
    this.punchPointsIndex.clear();
  }

  clearOutlineMaskIndex(): void {
    this.deferred.flush();
    this.outlineMasksIndex.clear();
  }

  clearOutlineStrokeIndex(): void {
    this.deferred.flush();
    this.strokeOutlines = [];
    this.outlineStrokeIndex.clear();
  }

  /** The needle point nearest to (x, y) within the radius; equal distances go to the earlier in the list. */
  pickNeedlePoint(radius: number, x: number, y: number): NeedlePointRecord | null {
    this.deferred.flush();
    return this.needlePointsIndex.findNearestPoint(x, y, radius);
  }

  /** Every needle point within the radius, nearest first. */
  pickAllNeedlePoints(radius: number, x: number, y: number): NeedlePointRecord[] {
    this.deferred.flush();
    return this.needlePointsIndex.findNearestPoints(x, y, radius);
  }

  pickPunchPoint(radius: number, x: number, y: number): PunchPointRecord | null {
    this.deferred.flush();
    return this.punchPointsIndex.findNearestPoint(x, y, radius);
  }

  pickAllPunchPoints(radius: number, x: number, y: number): PunchPointRecord[] {
    this.deferred.flush();
    return this.punchPointsIndex.findNearestPoints(x, y, radius);
  }

  /**
   * The outline whose stroke passes near (x, y): among the segments whose boxes meet the square of
   * side 2 threshold, the one with the nearest midpoint decides.
   */
  pickOutline(x: number, y: number, threshold: number): OutlineRecord | null {
    this.deferred.flush();
    const i = this.outlineStrokeIndex.nearestByMidpoint(x, y, threshold);
    return i < 0 ? null : (this.strokeOutlines[this.outlineStrokeIndex.ownerOf(i)] ?? null);
  }

  /** Visits the box of every outline stroke segment (the developer drawing of the hit area). */
  forEachOutlineStrokeBox(visit: BoxVisitor): void {
    this.deferred.flush();
    this.outlineStrokeIndex.forEachBox(visit);
  }

  /** The needle points inside the rectangle, its edges included, in list order; corners in any order. */
  findNeedlePointsInRect(minX: number, minY: number, maxX: number, maxY: number): NeedlePointRecord[] {
    this.deferred.flush();
    return this.needlePointsIndex.findPointsInRect(boxOf(minX, minY, maxX, maxY));
  }

  findPunchPointsInRect(minX: number, minY: number, maxX: number, maxY: number): PunchPointRecord[] {
    this.deferred.flush();
    return this.punchPointsIndex.findPointsInRect(boxOf(minX, minY, maxX, maxY));
  }

  /** The outlines whose whole mask lies inside the rectangle, its edges included. */
  findOutlinesInRect(minX: number, minY: number, maxX: number, maxY: number): OutlineRecord[] {
    this.deferred.flush();
    return this.outlineMasksIndex.findRectsInRect(boxOf(minX, minY, maxX, maxY));
  }
}
