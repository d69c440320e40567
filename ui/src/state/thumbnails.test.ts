import { describe, expect, it, vi } from 'vitest';
import type { OutlineRecord } from './records';
import { OutlineThumbnailRunner, outlineSignature, THUMBNAIL_BATCH, type Thumbnail } from './thumbnails';

function outline(index: number, numStitch = 10, zigzag = [0, 0]): OutlineRecord {
  return {
    index,
    numStitch,
    mask: { left: 0, top: 10, right: 10, bottom: 0 },
    needlePoints: [],
    punchPoints: [],
    isGuide: false,
    GetSewingProperty: () => ({ Get: (i: number) => (i === 1 ? zigzag[0] : i === 2 ? zigzag[1] : 0) }),
    GetOutlineType: () => 0,
    GetOutlineSubType: () => 0,
  };
}

function harness() {
  let map = new Map<number, Thumbnail>();
  const loading: boolean[] = [];
  const runner = new OutlineThumbnailRunner(
    (m) => (map = m),
    () => map,
    (l) => loading.push(l),
  );
  return { runner, loading, thumbnails: () => map };
}

const drawAll = () =>
  vi.fn(async (batch: OutlineRecord[]) => new Map(batch.map((o) => [o.index, `img-${o.index}-${o.numStitch}`])));

describe('outline thumbnails', () => {
  it('draws in batches of 20 and ends loading', async () => {
    const h = harness();
    const gen = drawAll();
    await h.runner.run(
      Array.from({ length: 45 }, (_, i) => outline(i)),
      gen,
    );
    expect(gen.mock.calls.map(([batch]) => batch.length)).toEqual([THUMBNAIL_BATCH, THUMBNAIL_BATCH, 5]);
    expect(h.thumbnails().size).toBe(45);
    expect(h.loading).toEqual([true, false]);
  });

  it('redraws only outlines whose signature changed, and drops those that are gone', async () => {
    const h = harness();
    const gen = drawAll();
    await h.runner.run([outline(0), outline(1), outline(2)], gen);
    gen.mockClear();
    await h.runner.run([outline(0), outline(1, 11)], gen);
    expect(gen.mock.calls.map(([batch]) => batch.map((o) => o.index))).toEqual([[1]]);
    expect([...h.thumbnails().entries()]).toEqual([
      [0, 'img-0-10'],
      [1, 'img-1-11'],
    ]);
  });

  it('drops an outline the generator gave no image for', async () => {
    const h = harness();
    await h.runner.run([outline(0), outline(1)], async () => new Map([[0, 'only-0']]));
    expect([...h.thumbnails().keys()]).toEqual([0]);
  });

  it('a new generator redraws everything; no generator or no outlines empties the map', async () => {
    const h = harness();
    await h.runner.run([outline(0)], drawAll());
    const other = drawAll();
    await h.runner.run([outline(0)], other);
    expect(other).toHaveBeenCalledTimes(1);
    await h.runner.run([outline(0)], null);
    expect(h.thumbnails().size).toBe(0);
    await h.runner.run([], other);
    expect(h.thumbnails().size).toBe(0);
    expect(h.loading.at(-1)).toBe(false);
  });

  it('a newer run supersedes an older one at its next step', async () => {
    const h = harness();
    const pending: (() => void)[] = [];
    const slow = vi.fn(
      (batch: OutlineRecord[]) =>
        new Promise<Map<number, Thumbnail>>((resolve) => {
          pending.push(() => resolve(new Map(batch.map((o) => [o.index, `img-${o.index}`]))));
        }),
    );
    const older = h.runner.run(
      Array.from({ length: 30 }, (_, i) => outline(i)),
      slow,
    );
    const newer = h.runner.run([outline(0)], slow);
    pending.forEach((release) => release());
    await Promise.all([older, newer]);
    expect(slow).toHaveBeenCalledTimes(2);
    expect([...h.thumbnails().keys()]).toEqual([0]);
    expect(h.loading.at(-1)).toBe(false);
  });

  it('the signature follows what the image shows', () => {
    const base = outlineSignature(outline(0));
    expect(outlineSignature(outline(0, 10, [5, 0]))).not.toBe(base);
    expect(outlineSignature({ ...outline(0), isGuide: true })).not.toBe(base);
    const feed = { needlePointIndex: 0, outlineIndex: 0, x: 0, y: 0, attr: 2, isFeed: true, codes: [] };
    expect(outlineSignature({ ...outline(0), needlePoints: [feed] })).toBe(base);
    expect(outlineSignature({ ...outline(0), needlePoints: [{ ...feed, isFeed: false, attr: 1 }] })).not.toBe(base);
    expect(base).toBe('10|0|10|10|0|false|0|0|0|0');
  });
});
