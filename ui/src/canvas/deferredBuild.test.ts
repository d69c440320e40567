import { afterEach, describe, expect, it, vi } from 'vitest';
import { needlePoint } from '@/testing/programRecords';
import { DeferredBuild } from './deferredBuild';
import { SpatialIndex } from './spatialIndex';

afterEach(() => vi.useRealTimers());

describe('a deferred index rebuild', () => {
  it('answers every query from the last read-back, built at the first query and only once', () => {
    const index = new SpatialIndex();
    const first = [needlePoint(0, 0, 0, 0)];
    const second = [needlePoint(0, 0, 500, 500)];
    const built: string[] = [];
    index.deferred.defer(() => {
      built.push('first');
      index.rebuildNeedlePointsIndex(first);
    });
    // A newer read-back replaces the one not yet built.
    index.deferred.defer(() => {
      built.push('second');
      index.rebuildNeedlePointsIndex(second);
    });
    expect(built).toEqual([]);
    expect(index.pickNeedlePoint(10, 0, 0)).toBeNull();
    expect(index.pickNeedlePoint(10, 500, 500)).toBe(second[0]);
    expect(index.findNeedlePointsInRect(400, 400, 600, 600)).toEqual(second);
    expect(built).toEqual(['second']);
  });

  it('runs after the next frame without a query, and not again', () => {
    vi.useFakeTimers();
    const build = new DeferredBuild();
    const task = vi.fn();
    build.defer(task);
    build.flushAfterNextFrame();
    build.flushAfterNextFrame();
    expect(task).not.toHaveBeenCalled();
    vi.runAllTimers();
    expect(task).toHaveBeenCalledTimes(1);
    expect(build.pending).toBe(false);
    build.flush();
    expect(task).toHaveBeenCalledTimes(1);
  });
});
