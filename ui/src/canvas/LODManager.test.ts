import { describe, expect, it, vi } from 'vitest';
import { LODLevel } from '@/engine';
import { LODManager } from './LODManager';

/** A frame scheduler that runs the queued callbacks when told. */
function frames() {
  const queue: (() => void)[] = [];
  return {
    schedule: (cb: () => void) => void queue.push(cb),
    run: () => queue.splice(0).forEach((cb) => cb()),
    get pending() {
      return queue.length;
    },
  };
}

describe('level of detail', () => {
  it.each([
    [0.02, LODLevel.OVERVIEW],
    [0.1499, LODLevel.OVERVIEW],
    [0.15, LODLevel.MEDIUM],
    [0.8499, LODLevel.MEDIUM],
    [0.85, LODLevel.DETAIL],
    [10, LODLevel.DETAIL],
  ])('scale %f is level %i', (scale, level) => {
    expect(new LODManager(() => undefined).calculateLOD(scale)).toBe(level);
  });

  it('takes other thresholds at construction', () => {
    const lod = new LODManager(() => undefined, { medium: 2 });
    expect(lod.calculateLOD(1)).toBe(LODLevel.MEDIUM);
    expect(lod.calculateLOD(0.1)).toBe(LODLevel.OVERVIEW);
  });

  it('redraws once per frame with the level current then, however many changes arrive', () => {
    const f = frames();
    const onChange = vi.fn();
    const lod = new LODManager(onChange, {}, f.schedule);
    lod.handleScaleChange(0.5);
    lod.handleScaleChange(1);
    lod.handleScaleChange(0.3);
    lod.handleScaleChange(2);
    expect(onChange).not.toHaveBeenCalled();
    expect(f.pending).toBe(1);
    f.run();
    expect(onChange.mock.calls).toEqual([[LODLevel.DETAIL]]);
    // A new frame for a later change.
    lod.handleScaleChange(0.5);
    f.run();
    expect(onChange.mock.calls).toEqual([[LODLevel.DETAIL], [LODLevel.MEDIUM]]);
  });

  it('crossing 0.85 and back within one frame redraws at most once, with the final level', () => {
    const f = frames();
    const onChange = vi.fn();
    const lod = new LODManager(onChange, {}, f.schedule);
    lod.handleScaleChange(0.5);
    f.run();
    onChange.mockClear();
    lod.handleScaleChange(0.9);
    lod.handleScaleChange(0.8);
    f.run();
    expect(onChange.mock.calls.length).toBeLessThanOrEqual(1);
    for (const [level] of onChange.mock.calls) expect(level).toBe(LODLevel.MEDIUM);
    expect(lod.currentLOD).toBe(LODLevel.MEDIUM);
  });

  it('a scale within the current level schedules nothing; a disposed manager calls nothing', () => {
    const f = frames();
    const onChange = vi.fn();
    const lod = new LODManager(onChange, {}, f.schedule);
    lod.handleScaleChange(0.1);
    expect(f.pending).toBe(0);
    lod.handleScaleChange(3);
    lod.dispose();
    f.run();
    expect(onChange).not.toHaveBeenCalled();
  });
});
