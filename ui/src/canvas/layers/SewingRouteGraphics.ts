// The preview route: the needle points travelled so far as a thick line, stitches and feeds in
// their colours over a darker border, with round ends and joins, and the current position as a
// disc. Drawn incrementally: going forwards adds only the new part (pieces merged as they grow,
// so that the number of drawings stays small); going back redraws from the start.
import { Container, type Mesh } from 'pixi.js';
import type { Point } from '@/engine';
import { BaseGraphics, destroyDisplay, type LayerContext } from '../BaseGraphics';
import { QuadWriter, quadMesh } from '../quads';
import { colorNumber, discTexture } from '../textures';
import { solidTexture } from './lineDrawing';

export const ROUTE_WIDTH = 15;
export const ROUTE_BORDER = 4;
export const ROUTE_HEAD_RADIUS = 22.5;
export const ROUTE_HEAD_ALPHA = 0.8;
/** Pieces are merged while the merged piece spans at most this many points. */
export const ROUTE_MERGE_LIMIT = 4096;

export interface RoutePoint extends Point {
  isFeed: boolean;
}

interface Piece {
  from: number;
  to: number;
  level: number;
  meshes: Mesh[];
}

/** What the last update drew: the range of points of the new part, and whether it began from the start. */
export interface RouteUpdate {
  fromStart: boolean;
  from: number;
  to: number;
}

export class SewingRouteGraphics extends BaseGraphics {
  private points: readonly RoutePoint[] = [];
  private readonly borders = new Container({ label: 'borders' });
  private readonly fills = new Container({ label: 'fills' });
  private readonly heads = new Container({ label: 'head' });
  private pieces: Piece[] = [];
  private transient: Mesh[] = [];
  private drawnTo = -1;
  private last: RouteUpdate | null = null;
  private readonly border = new QuadWriter(0);
  private readonly stitch = new QuadWriter(0);
  private readonly feed = new QuadWriter(0);

  constructor(
    private readonly ctx: LayerContext,
    zIndex = 5,
  ) {
    super('sewingRouteGraphics', zIndex);
    this.container.addChild(this.borders, this.fills, this.heads);
  }

  /** The flat needle list of the preview; nothing is drawn yet. */
  build(points: readonly RoutePoint[]): void {
    this.clearRoute();
    this.points = points;
  }

  /**
   * Draws the route up to the needle point at `index` (null: nothing, the route cleared) and the
   * current position: `head` (a position on the feed after that point) or the point itself.
   */
  update(index: number | null, head: Point | null = null): void {
    const n = this.points.length;
    if (index === null || n === 0) {
      this.clearRoute();
      return;
    }
    const to = Math.max(0, Math.min(Math.floor(index), n - 1));
    if (this.drawnTo < 0 || to < this.drawnTo) {
      this.clearPieces();
      this.last = { fromStart: true, from: 0, to };
      if (to > 0) this.push(0, to);
    } else if (to > this.drawnTo) {
      this.last = { fromStart: false, from: this.drawnTo, to };
      this.push(this.drawnTo, to);
    } else {
      this.last = { fromStart: false, from: to, to };
    }
    this.drawnTo = to;
    this.drawHead(to, head);
  }

  get lastUpdate(): RouteUpdate | null {
    return this.last;
  }

  /** The number of drawn pieces of the route (merged as it grows). */
  get pieceCount(): number {
    return this.pieces.length;
  }

  get drawnIndex(): number {
    return this.drawnTo;
  }

  private push(from: number, to: number): void {
    this.pieces.push({ from, to, level: 0, meshes: this.drawRange(from, to, this.borders, this.fills) });
    // Two pieces of one level become one of the next, as long as it stays within the limit.
    for (;;) {
      const k = this.pieces.length;
      if (k < 2) break;
      const a = this.pieces[k - 2];
      const b = this.pieces[k - 1];
      if (a.level !== b.level || b.to - a.from > ROUTE_MERGE_LIMIT) break;
      this.pieces.length = k - 2;
      for (const m of [...a.meshes, ...b.meshes]) destroyDisplay(m);
      this.pieces.push({
        from: a.from,
        to: b.to,
        level: a.level + 1,
        meshes: this.drawRange(a.from, b.to, this.borders, this.fills),
      });
    }
    // The head's partial feed stays drawn over the pieces.
    for (const m of this.transient) m.parent?.addChild(m);
  }

  /**
   * Segments from point `from` to point `to`, border under fill, with discs at every point. The
   * border's segments and discs share the disc texture: the segments sample its opaque centre.
   */
  private drawRange(from: number, to: number, borders: Container, fills: Container): Mesh[] {
    const pts = this.points;
    const { border, stitch, feed } = this;
    border.reset();
    stitch.reset();
    feed.reset();
    const count = to - from;
    border.reserve(count * 2 + 1);
    const outer = ROUTE_WIDTH / 2 + ROUTE_BORDER;
    const inner = ROUTE_WIDTH / 2;
    border.square(pts[from].x, pts[from].y, outer);
    for (let i = from + 1; i <= to; i++) {
      const a = pts[i - 1];
      const b = pts[i];
      border.segment(a.x, a.y, b.x, b.y, outer, 0.5, 0.5);
      border.square(b.x, b.y, outer);
      const w = b.isFeed ? feed : stitch;
      w.segment(a.x, a.y, b.x, b.y, inner, 0.5, 0.5);
    }
    return this.addMeshes(borders, fills, from, to, inner);
  }

  private addMeshes(borders: Container, fills: Container, from: number, to: number, inner: number): Mesh[] {
    const c = this.ctx.colors();
    const meshes: Mesh[] = [];
    const add = (parent: Container, mesh: Mesh | null) => {
      if (!mesh) return;
      parent.addChild(mesh);
      meshes.push(mesh);
    };
    add(borders, quadMesh(this.border, discTexture(), colorNumber(c.routeBorderColor)));
    // Joins: a disc at each end of every segment, in the segment's colour.
    const pts = this.points;
    const stitchJoins = new QuadWriter(0);
    const feedJoins = new QuadWriter(0);
    for (let i = from + 1; i <= to; i++) {
      const w = pts[i].isFeed ? feedJoins : stitchJoins;
      w.square(pts[i - 1].x, pts[i - 1].y, inner);
      w.square(pts[i].x, pts[i].y, inner);
    }
    add(fills, quadMesh(this.stitch, solidTexture(), colorNumber(c.routeColor)));
    add(fills, quadMesh(stitchJoins, discTexture(), colorNumber(c.routeColor)));
    add(fills, quadMesh(this.feed, solidTexture(), colorNumber(c.routeFeedColor)));
    add(fills, quadMesh(feedJoins, discTexture(), colorNumber(c.routeFeedColor)));
    return meshes;
  }

  private drawHead(index: number, head: Point | null): void {
    this.clearHead();
    const pts = this.points;
    const at = pts[index];
    let position: Point = at;
    if (head && index + 1 < pts.length) {
      // The part of the feed travelled so far, in the same two strokes.
      const isFeed = pts[index + 1].isFeed;
      const outer = ROUTE_WIDTH / 2 + ROUTE_BORDER;
      const inner = ROUTE_WIDTH / 2;
      const c = this.ctx.colors();
      const b = new QuadWriter(3);
      b.square(at.x, at.y, outer);
      b.segment(at.x, at.y, head.x, head.y, outer, 0.5, 0.5);
      b.square(head.x, head.y, outer);
      const f = new QuadWriter(1);
      f.segment(at.x, at.y, head.x, head.y, inner, 0.5, 0.5);
      const j = new QuadWriter(2);
      j.square(at.x, at.y, inner);
      j.square(head.x, head.y, inner);
      const color = colorNumber(isFeed ? c.routeFeedColor : c.routeColor);
      for (const [parent, mesh] of [
        [this.borders, quadMesh(b, discTexture(), colorNumber(c.routeBorderColor))],
        [this.fills, quadMesh(f, solidTexture(), color)],
        [this.fills, quadMesh(j, discTexture(), color)],
      ] as const) {
        if (!mesh) continue;
        parent.addChild(mesh);
        this.transient.push(mesh);
      }
      position = head;
    }
    const disc = new QuadWriter(1);
    disc.square(position.x, position.y, ROUTE_HEAD_RADIUS);
    const mesh = quadMesh(disc, discTexture(), colorNumber(this.ctx.colors().routeHeadColor), ROUTE_HEAD_ALPHA);
    if (mesh) this.heads.addChild(mesh);
  }

  /** The current position's disc, or null. */
  get headPosition(): Point | null {
    const mesh = this.heads.children[0] as Mesh | undefined;
    if (!mesh) return null;
    const p = (mesh.geometry as unknown as { positions: Float32Array }).positions;
    return { x: (p[0] + p[2]) / 2, y: (p[1] + p[5]) / 2 };
  }

  private clearHead(): void {
    for (const m of this.transient) destroyDisplay(m);
    this.transient = [];
    for (const child of this.heads.removeChildren()) destroyDisplay(child);
  }

  private clearPieces(): void {
    for (const p of this.pieces) for (const m of p.meshes) destroyDisplay(m);
    this.pieces = [];
  }

  private clearRoute(): void {
    this.clearHead();
    this.clearPieces();
    this.drawnTo = -1;
    this.last = null;
  }

  override clear(): void {
    this.clearRoute();
  }

  override destroy(): void {
    this.clearRoute();
    this.points = [];
  }
}
