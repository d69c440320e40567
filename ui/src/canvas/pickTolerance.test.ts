import { describe, expect, it } from 'vitest';
import { LODLevel } from '@/engine/enums';
import { outlinePickThreshold, pointPickRadius, snapRadius } from './pickTolerance';

describe('tolerances in units by scale', () => {
  it.each<[number, number]>([
    [1, 10],
    [2, 5],
    [10, 1],
    [0.5, 20],
    [0.25, 40],
    [0.1, 40],
    [0.02, 40],
    [0, 10],
    [-1, 10],
    [NaN, 10],
  ])('snap radius at scale %s: %s units', (scale, r) => {
    expect(snapRadius(scale)).toBeCloseTo(r, 9);
  });

  it.each<[number, number]>([
    [1, 10],
    [10, 1],
    [20, 0.5],
    [100, 0.5],
    [0.1, 100],
  ])('outline pick threshold at scale %s: %s units', (scale, t) => {
    expect(outlinePickThreshold(scale)).toBeCloseTo(t, 9);
  });

  it.each<[number, number, LODLevel, number]>([
    [20, 1, LODLevel.DETAIL, 20],
    [20, 2, LODLevel.DETAIL, 10],
    [26, 4, LODLevel.DETAIL, 6.5],
    [20, 0.5, LODLevel.MEDIUM, 20],
    [20, 0.05, LODLevel.OVERVIEW, 20],
    [0, 2, LODLevel.DETAIL, 0.5],
    [0, 0.5, LODLevel.MEDIUM, 1],
    [NaN, 1, LODLevel.MEDIUM, 1],
  ])('a point of size %s at scale %s, level %s: %s units', (size, scale, level, r) => {
    expect(pointPickRadius(size, scale, level)).toBeCloseTo(r, 9);
  });
});
