import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ChunkBasedCulling, chunkIdOf, type ChunkedLayer } from './ChunkBasedCulling';

const machine = { sewingArea: { leftEdge: -1000, bottomEdge: -500, rightEdge: 1000, topEdge: 500 } };

function recorder(): ChunkedLayer & { calls: string[][] } {
  const calls: string[][] = [];
  return { calls, applyVisibleChunks: (v) => void calls.push([...v].sort()) };
}

describe('chunk of a point', () => {
  it.each([
    [500, 0, '500,0'],
    [499.999, 0, '0,0'],
    [-1, 1200, '-500,1000'],
    [-0, -0, '0,0'],
    [-500, -500, '-500,-500'],
    [1000, 999, '1000,500'],
  ])('(%f, %f) lies in chunk %s', (x, y, id) => {
    expect(chunkIdOf(x, y)).toBe(id);
  });
});

describe('chunk grid', () => {
  it('covers the sewing area grown by 4000 units on every side', () => {
    const c = new ChunkBasedCulling();
    c.init(machine);
    const xs = [...c.chunks.values()].map((k) => k.bounds.minX);
    const ys = [...c.chunks.values()].map((k) => k.bounds.minY);
    expect(Math.min(...xs)).toBe(-5000);
    expect(Math.max(...xs)).toBe(4500);
    expect(Math.min(...ys)).toBe(-4500);
    expect(Math.max(...ys)).toBe(4000);
    expect(c.chunks.size).toBe(20 * 18);
    expect(c.chunks.get('-500,1000')?.bounds).toEqual({ minX: -500, maxX: 0, minY: 1000, maxY: 1500 });
  });

  it('selects the chunks that meet the view, touching edges included, and never unregistered ones', () => {
    const c = new ChunkBasedCulling();
    c.init(machine);
    expect([...c.visibleChunksFor({ minX: 100, maxX: 400, minY: 100, maxY: 400 })]).toEqual(['0,0']);
    expect([...c.visibleChunksFor({ minX: 500, maxX: 600, minY: 10, maxY: 20 })].sort()).toEqual(['0,0', '500,0']);
    const far = c.visibleChunksFor({ minX: 100000, maxX: 100100, minY: 0, maxY: 10 });
    expect(far.size).toBe(0);
    // A view larger than the grid selects every chunk.
    expect(c.visibleChunksFor({ minX: -1e7, maxX: 1e7, minY: -1e7, maxY: 1e7 }).size).toBe(c.chunks.size);
  });
});

describe('culling throttle', () => {
  beforeEach(() => void vi.useFakeTimers());
  afterEach(() => void vi.useRealTimers());

  const view = (x: number) => ({ minX: x + 100, maxX: x + 110, minY: 100, maxY: 110 });

  it('culls the first call at once, then once at the end of the window with the last bounds', () => {
    const layer = recorder();
    const c = new ChunkBasedCulling(500, 1000);
    c.init(machine);
    c.setLayers([layer]);
    c.registerCulling(view(0));
    expect(layer.calls).toEqual([['0,0']]);
    c.registerCulling(view(600));
    c.registerCulling(view(1100));
    vi.advanceTimersByTime(999);
    expect(layer.calls.length).toBe(1);
    vi.advanceTimersByTime(1);
    expect(layer.calls).toEqual([['0,0'], ['1000,0']]);
    // The trailing call opened a new window; nothing pending, so it ends quietly.
    vi.advanceTimersByTime(1000);
    expect(layer.calls.length).toBe(2);
    // A new burst starts with an immediate call again.
    c.registerCulling(view(-700));
    expect(layer.calls[2]).toEqual(['-1000,0']);
  });

  it('with throttle 0 culls every call at once', () => {
    const layer = recorder();
    const c = new ChunkBasedCulling(500, 0);
    c.init(machine);
    c.setLayers([layer]);
    for (const x of [0, 600, 1100]) c.registerCulling(view(x));
    expect(layer.calls.length).toBe(3);
  });

  it('re-initialising stops a running window', () => {
    const layer = recorder();
    const c = new ChunkBasedCulling(500, 100);
    c.init(machine);
    c.setLayers([layer]);
    c.registerCulling(view(0));
    c.registerCulling(view(600));
    c.init(machine);
    vi.advanceTimersByTime(500);
    expect(layer.calls.length).toBe(1);
  });
});
