// Batched drawing without a display object per item: quads written into typed arrays and drawn as
// one mesh. Lines are quads along their segments, points are textured squares.
import { Mesh, MeshGeometry, type Texture } from 'pixi.js';

const EMPTY = new Float32Array(0);

/** A growable list of quads: positions (x, y) and texture coordinates (u, v) of four corners each. */
export class QuadWriter {
  positions: Float32Array;
  uvs: Float32Array;
  count = 0;

  constructor(capacity = 64) {
    this.positions = new Float32Array(capacity * 8);
    this.uvs = new Float32Array(capacity * 8);
  }

  reset(): void {
    this.count = 0;
  }

  private grow(extra: number, exact = false): void {
    const need = (this.count + extra) * 8;
    if (need <= this.positions.length) return;
    const size = exact ? need : Math.max(need, this.positions.length * 2);
    const p = new Float32Array(size);
    p.set(this.positions.subarray(0, this.count * 8));
    const u = new Float32Array(size);
    u.set(this.uvs.subarray(0, this.count * 8));
    this.positions = p;
    this.uvs = u;
  }

  /** Room for `n` more quads (exactly, on an empty writer), so that adding them allocates nothing more. */
  reserve(n: number): void {
    this.grow(n, this.count === 0);
  }

  /** Hands the arrays over (to a mesh); the writer starts empty again. */
  detach(): { positions: Float32Array; uvs: Float32Array; count: number } {
    const n = this.count * 8;
    const out = { positions: this.positions.subarray(0, n), uvs: this.uvs.subarray(0, n), count: this.count };
    this.positions = EMPTY;
    this.uvs = EMPTY;
    this.count = 0;
    return out;
  }

  /** An axis-aligned quad from (x0, y0) to (x1, y1); (u0, v0) at (x0, y0), (u1, v1) at (x1, y1). */
  rect(x0: number, y0: number, x1: number, y1: number, u0 = 0, v0 = 0, u1 = 1, v1 = 1): void {
    if ((this.count + 1) * 8 > this.positions.length) this.grow(1);
    const o = this.count * 8;
    const p = this.positions;
    const t = this.uvs;
    p[o] = x0;
    p[o + 1] = y0;
    p[o + 2] = x1;
    p[o + 3] = y0;
    p[o + 4] = x1;
    p[o + 5] = y1;
    p[o + 6] = x0;
    p[o + 7] = y1;
    t[o] = u0;
    t[o + 1] = v0;
    t[o + 2] = u1;
    t[o + 3] = v0;
    t[o + 4] = u1;
    t[o + 5] = v1;
    t[o + 6] = u0;
    t[o + 7] = v1;
    this.count++;
  }

  /** A square of half side `r` centred on (x, y), the whole texture upright in a y-up space. */
  square(x: number, y: number, r: number): void {
    this.rect(x - r, y - r, x + r, y + r, 0, 1, 1, 0);
  }

  /**
   * A line from (ax, ay) to (bx, by) of half width `hw`; u runs from u0 at A to u1 at B (for dash
   * textures), v across.
   */
  segment(ax: number, ay: number, bx: number, by: number, hw: number, u0: number, u1: number): void {
    const dx = bx - ax;
    const dy = by - ay;
    const l = Math.sqrt(dx * dx + dy * dy);
    if (l === 0) return;
    const nx = (-dy / l) * hw;
    const ny = (dx / l) * hw;
    if ((this.count + 1) * 8 > this.positions.length) this.grow(1);
    const o = this.count * 8;
    const p = this.positions;
    const t = this.uvs;
    p[o] = ax + nx;
    p[o + 1] = ay + ny;
    p[o + 2] = bx + nx;
    p[o + 3] = by + ny;
    p[o + 4] = bx - nx;
    p[o + 5] = by - ny;
    p[o + 6] = ax - nx;
    p[o + 7] = ay - ny;
    t[o] = u0;
    t[o + 1] = 0;
    t[o + 2] = u1;
    t[o + 3] = 0;
    t[o + 4] = u1;
    t[o + 5] = 1;
    t[o + 6] = u0;
    t[o + 7] = 1;
    this.count++;
  }
}

let sharedIndices = new Uint32Array(0);

function indicesFor(quads: number): Uint32Array {
  if (sharedIndices.length < quads * 6) {
    const n = Math.max(quads, (sharedIndices.length / 6) * 2, 1024);
    const idx = new Uint32Array(n * 6);
    for (let q = 0, i = 0, v = 0; q < n; q++, i += 6, v += 4) {
      idx[i] = v;
      idx[i + 1] = v + 1;
      idx[i + 2] = v + 2;
      idx[i + 3] = v;
      idx[i + 4] = v + 2;
      idx[i + 5] = v + 3;
    }
    sharedIndices = idx;
  }
  // A view: every mesh shares the one list (its own GPU buffer is made from the view).
  return sharedIndices.subarray(0, quads * 6);
}

/** A mesh of the writer's quads (the writer's arrays pass to it), or null when there are none. */
export function quadMesh(writer: QuadWriter, texture: Texture, tint = 0xffffff, alpha = 1): Mesh | null {
  if (writer.count === 0) return null;
  const { positions, uvs, count } = writer.detach();
  const geometry = new MeshGeometry({ positions, uvs, indices: indicesFor(count), shrinkBuffersToFit: false });
  // Big meshes are drawn by themselves; the batcher would copy their vertices every frame.
  geometry.batchMode = count * 4 <= 100 ? 'auto' : 'no-batch';
  const mesh = new Mesh({ geometry, texture });
  mesh.tint = tint;
  mesh.alpha = alpha;
  return mesh;
}

/** Tells a mesh made by `quadMesh` that its positions were rewritten in place. */
export function positionsChanged(mesh: Mesh): void {
  (mesh.geometry as MeshGeometry).getBuffer('aPosition').update();
}

/** The positions array of a mesh made by `quadMesh` (to rewrite in place). */
export function meshPositions(mesh: Mesh): Float32Array {
  return (mesh.geometry as MeshGeometry).positions;
}
