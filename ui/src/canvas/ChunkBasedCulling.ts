// Chunk-based culling: the point layers are split into square chunks of program units, and only
// the chunks that meet the view are shown. Culling is throttled: the first call of a burst runs at
// once, the last one is never lost.
import { intersects, type Bounds, type CanvasMachine } from './types';

export interface Chunk {
  id: string;
  bounds: Bounds;
}

/** A layer whose drawing is split into chunks that culling shows and hides. */
export interface ChunkedLayer {
  /** Shows exactly the chunks in the set (the layer decides what an empty set means). */
  applyVisibleChunks(visible: ReadonlySet<string>): void;
}

export const DEFAULT_CHUNK_SIZE = 500;
/** How far beyond the sewing area the chunks reach, in units. */
export const CHUNK_MARGIN = 4000;
export const CULL_THROTTLE_CHOICES = [0, 10, 100, 1000] as const;

/** The chunk's lower-left corner, as "x,y". */
export function chunkIdOf(x: number, y: number, size = DEFAULT_CHUNK_SIZE): string {
  // `+ 0` turns -0 into 0, so that (-0, 0) and (0, 0) share a chunk.
  return `${Math.floor(x / size) * size + 0},${Math.floor(y / size) * size + 0}`;
}

export class ChunkBasedCulling {
  readonly chunks = new Map<string, Chunk>();
  visibleChunkIds = new Set<string>();
  private pendingBounds: Bounds | null = null;
  private pending = false;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private layers: ChunkedLayer[] = [];

  constructor(
    readonly chunkSize = DEFAULT_CHUNK_SIZE,
    public cullingThrottleMs = 100,
  ) {}

  setLayers(layers: ChunkedLayer[]): void {
    this.layers = layers;
  }

  /** Builds the chunks over the machine's sewing area grown by the margin. */
  init(machine: CanvasMachine): void {
    this.clear();
    const size = this.chunkSize;
    const area = machine.sewingArea;
    const left = area.leftEdge - CHUNK_MARGIN;
    const bottom = area.bottomEdge - CHUNK_MARGIN;
    const right = area.rightEdge + CHUNK_MARGIN;
    const top = area.topEdge + CHUNK_MARGIN;
    for (let x = Math.floor(left / size) * size; x < right; x += size) {
      for (let y = Math.floor(bottom / size) * size; y < top; y += size) {
        const id = `${x + 0},${y + 0}`;
        this.chunks.set(id, { id, bounds: { minX: x, maxX: x + size, minY: y, maxY: y + size } });
      }
    }
  }

  clear(): void {
    this.chunks.clear();
    this.visibleChunkIds = new Set();
    this.cancelTimer();
  }

  chunkIdOf(x: number, y: number): string {
    return chunkIdOf(x, y, this.chunkSize);
  }

  /** The registered chunks that meet the bounds (touching edges count). */
  visibleChunksFor(bounds: Bounds): Set<string> {
    const out = new Set<string>();
    const size = this.chunkSize;
    // Walk only the chunk grid cells the bounds cover instead of every chunk.
    const x0 = Math.floor(bounds.minX / size) * size;
    const y0 = Math.floor(bounds.minY / size) * size;
    const cells = ((bounds.maxX - x0) / size + 1) * ((bounds.maxY - y0) / size + 1);
    if (!Number.isFinite(cells) || cells > this.chunks.size) {
      for (const chunk of this.chunks.values()) if (intersects(chunk.bounds, bounds)) out.add(chunk.id);
      return out;
    }
    for (let x = x0 - size; x <= bounds.maxX; x += size) {
      for (let y = y0 - size; y <= bounds.maxY; y += size) {
        const chunk = this.chunks.get(`${x + 0},${y + 0}`);
        if (chunk && intersects(chunk.bounds, bounds)) out.add(chunk.id);
      }
    }
    return out;
  }

  /** Registers a view change; culls now or at the end of the throttle window. */
  registerCulling(bounds: Bounds): void {
    this.pendingBounds = bounds;
    if (this.cullingThrottleMs <= 0) {
      this.executeCulling(bounds);
      return;
    }
    if (this.timer === null) {
      this.executeCulling(bounds);
      this.openWindow();
      return;
    }
    this.pending = true;
  }

  private openWindow(): void {
    this.pending = false;
    this.timer = setTimeout(() => {
      this.timer = null;
      if (this.pending && this.pendingBounds) {
        this.executeCulling(this.pendingBounds);
        this.openWindow();
      } else {
        this.pending = false;
        this.pendingBounds = null;
      }
    }, this.cullingThrottleMs);
  }

  private cancelTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.pending = false;
    this.pendingBounds = null;
  }

  executeCulling(bounds: Bounds): void {
    this.visibleChunkIds = this.visibleChunksFor(bounds);
    for (const layer of this.layers) layer.applyVisibleChunks(this.visibleChunkIds);
  }

  destroy(): void {
    this.clear();
    this.layers = [];
  }
}
