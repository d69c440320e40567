// Decorations of a fixed screen size at program positions (markers, code tiles, sequence
// numbers): each quad is an anchor in units plus corner offsets in pixels (y up). A zoom
// rewrites only the positions, anchor + offset / scale, of one mesh.
import type { Mesh, Texture } from 'pixi.js';
import { meshPositions, positionsChanged, QuadWriter, quadMesh } from './quads';
import type { AtlasEntry } from './textures';

export class ScreenQuads {
  private anchors: number[] = [];
  private offsets: number[] = [];
  private readonly writer = new QuadWriter(16);
  mesh: Mesh | null = null;

  get count(): number {
    return this.anchors.length / 2;
  }

  /** An axis-aligned quad from (x0, y0) to (x1, y1) pixels around the anchor, showing `uv` upright. */
  rect(ax: number, ay: number, x0: number, y0: number, x1: number, y1: number, uv: AtlasEntry): void {
    this.anchors.push(ax, ay);
    this.offsets.push(x0, y0, x1, y0, x1, y1, x0, y1);
    const w = this.writer;
    // Positions are written by `write`; here only the texture coordinates (v0 is the image top).
    w.rect(0, 0, 0, 0, uv.u0, uv.v1, uv.u1, uv.v0);
  }

  /** A line of `width` pixels from (x0, y0) to (x1, y1) pixels around the anchor, in a solid texel. */
  line(ax: number, ay: number, x0: number, y0: number, x1: number, y1: number, width: number, uv: AtlasEntry): void {
    const l = Math.hypot(x1 - x0, y1 - y0);
    if (l === 0) return;
    const nx = (-(y1 - y0) / l) * (width / 2);
    const ny = ((x1 - x0) / l) * (width / 2);
    this.anchors.push(ax, ay);
    this.offsets.push(x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny);
    const u = (uv.u0 + uv.u1) / 2;
    const v = (uv.v0 + uv.v1) / 2;
    this.writer.rect(0, 0, 0, 0, u, v, u, v);
  }

  private write(scale: number, p: Float32Array): void {
    const k = 1 / scale;
    const a = this.anchors;
    const o = this.offsets;
    for (let q = 0, n = this.count; q < n; q++) {
      const ax = a[q * 2];
      const ay = a[q * 2 + 1];
      const b = q * 8;
      p[b] = ax + o[b] * k;
      p[b + 1] = ay + o[b + 1] * k;
      p[b + 2] = ax + o[b + 2] * k;
      p[b + 3] = ay + o[b + 3] * k;
      p[b + 4] = ax + o[b + 4] * k;
      p[b + 5] = ay + o[b + 5] * k;
      p[b + 6] = ax + o[b + 6] * k;
      p[b + 7] = ay + o[b + 7] * k;
    }
  }

  /** The mesh at the given scale (made once; null without quads). */
  build(scale: number, texture: Texture, tint = 0xffffff): Mesh | null {
    this.write(scale, this.writer.positions);
    this.mesh = quadMesh(this.writer, texture, tint);
    return this.mesh;
  }

  rescale(scale: number): void {
    if (!this.mesh || this.mesh.destroyed) return;
    this.write(scale, meshPositions(this.mesh));
    positionsChanged(this.mesh);
  }
}
