import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  EBackTackMode,
  ECodeId,
  ENeedlePointAttr,
  ESewingProperty,
  ESubType,
  EType,
  type QorLibModule,
} from '@/engine';
import { DEFAULT_MACHINE, machineLimits } from '@/services/machines';
import { defaultSettings } from '@/state/settings';
import type { ErrorSettings } from '@/state/editorChannels';
import { loadNodeEngine, nodeEngineBuilt } from '@/testing/nodeEngine';
import { buildBackTackEdges, buildSegments, readQorData, type ReadBackInput } from './readBack';

const AREA = DEFAULT_MACHINE.sewingArea;
const allWarnings = (): ErrorSettings => defaultSettings().errorSettings;
const noWarnings = (): ErrorSettings => ({
  ...allWarnings(),
  smallPitchEnabled: false,
  nearbyPunchPointsEnabled: false,
  deviatedPitchEnabled: false,
  emptyOutlineEnabled: false,
  outOfRangeEnabled: false,
});
const input = (errorSettings = allWarnings()): ReadBackInput => ({ errorSettings, sewingArea: AREA, image: null });

describe.skipIf(!nodeEngineBuilt)('read-back of a program from the engine', () => {
  let Q: QorLibModule;

  beforeAll(async () => {
    Q = await loadNodeEngine();
  });

  function init(): void {
    const [left, top, right, bottom, maxStitches, maxPitch, connectStep, maxFileSize] = machineLimits(DEFAULT_MACHINE);
    Q.Init(0, left, top, right, bottom, false, 0, 0, 0, 0, maxStitches, maxPitch, connectStep, maxFileSize);
    Q.SetForceAppendToEnd(true);
  }

  /**
   * Four outlines: a 10 mm line with an entry V back tack of 2 and an exit N back tack of 1; a
   * stitch input whose first pitch is 0.25 mm; a rectangle turned into guide data; and a line
   * moved past the right edge of the sewing area.
   */
  function program(): void {
    init();
    const ok = [
      Q.InputData('line', [
        { x: 0, y: 0 },
        { x: 200, y: 0 },
      ]),
      Q.InputData('stitch', [
        { x: 0, y: 100 },
        { x: 5, y: 100 },
        { x: 60, y: 100 },
      ]),
      Q.InputData('rectangle', [
        { x: -500, y: -500 },
        { x: -300, y: -500 },
        { x: -300, y: -300 },
      ]),
      Q.InputData('line', [
        { x: 2900, y: 0 },
        { x: 2990, y: 0 },
      ]),
      Q.SetBackTack([0], {
        backTackEntryMode: EBackTackMode.V_BACK,
        backTackEntryNumStitch: 2,
        backTackExitMode: EBackTackMode.N_BACK,
        backTackExitNumStitch: 1,
      }),
      Q.ConvertOutlinesToGuide([2]),
      Q.MoveOutlines([3], { x: 100, y: 0 }),
    ];
    expect(ok).toEqual([0, 0, 0, 0, 0, 0, 0]);
  }

  beforeEach(program);

  it('has one outline record per outline, in sewing order, with its counts, mask and guide flag', () => {
    const { data, release } = readQorData(Q, input());
    expect(data.outlines.map((o) => [o.index, o.numStitch, o.needlePoints.length, o.isGuide])).toEqual([
      [0, 9, 10, false],
      [1, 2, 3, false],
      [2, 0, 0, true],
      [3, 3, 4, false],
    ]);
    // Needle-point masks for stitched outlines, the outline mask for the guide.
    expect(data.outlines.map((o) => o.mask)).toEqual([
      { left: 0, top: 0, right: 200, bottom: 0 },
      { left: 0, top: 100, right: 60, bottom: 100 },
      { left: -500, top: -300, right: -300, bottom: -500 },
      { left: 3000, top: 0, right: 3090, bottom: 0 },
    ]);
    release();
  });

  it('reads each needle point of an outline with its addresses, attribute and codes', () => {
    const { data, release } = readQorData(Q, input());
    expect(data.outlines[1].needlePoints).toEqual([
      { needlePointIndex: 0, outlineIndex: 1, x: 0, y: 100, attr: ENeedlePointAttr.STITCH, isFeed: false, codes: [] },
      { needlePointIndex: 1, outlineIndex: 1, x: 5, y: 100, attr: ENeedlePointAttr.STITCH, isFeed: false, codes: [] },
      { needlePointIndex: 2, outlineIndex: 1, x: 60, y: 100, attr: ENeedlePointAttr.STITCH, isFeed: false, codes: [] },
    ]);
    release();
  });

  it('reads the flat needle list: connections are feeds, trims before them, trim and end on the last point', () => {
    const { data, release } = readQorData(Q, input());
    const flat = data.needlePoints;
    // The start point, 10 + 3 + 4 needle points (the guide has none).
    expect(flat).toHaveLength(17);
    expect(flat.filter((p) => p.isFeed).map((p) => [p.outlineIndex, p.needlePointIndex, p.x, p.y])).toEqual([
      [1, 0, 0, 100],
      [3, 0, 3000, 0],
    ]);
    expect(flat.every((p) => p.isFeed === (p.attr === ENeedlePointAttr.FEED))).toBe(true);
    expect(flat[9].codes).toEqual([{ id: ECodeId.TRIM, data: 0, subData: 0 }]);
    expect(flat[16].codes.map((c) => c.id)).toEqual([ECodeId.TRIM, ECodeId.END]);
    release();
  });

  it('lists the punch points outline by outline, each knowing whether it starts or ends its outline', () => {
    const { data, release } = readQorData(Q, input());
    expect(data.outlines.map((o) => o.punchPoints.length)).toEqual([2, 0, 5, 2]);
    expect(data.punchPoints).toEqual(data.outlines.flatMap((o) => o.punchPoints));
    expect(data.outlines[2].punchPoints.map((p) => [p.outlineIndex, p.punchPointIndex, p.isStart, p.isEnd])).toEqual([
      [2, 0, true, false],
      [2, 1, false, false],
      [2, 2, false, false],
      [2, 3, false, false],
      [2, 4, false, true],
    ]);
    expect(data.outlines[2].punchPoints[2]).toMatchObject({ x: -300, y: -300, tangentX: 0, tangentY: 0 });
    release();
  });

  it('reads the program fields: start point, end code, dirty flag, and hands the image through', () => {
    const image = { x: 1, y: 2, width: 30, height: 40, scaleX: 1, scaleY: -1, isLocked: false };
    const { data, release } = readQorData(Q, { ...input(), image });
    expect(data.sewStartPoint).toEqual(Q.GetStartPoint());
    expect(data.endCode).toBe(111);
    expect(data.isDirty).toBe(true);
    expect(data.image).toBe(image);
    release();
    Q.SetClean();
    const clean = readQorData(Q, input());
    expect(clean.data.isDirty).toBe(false);
    clean.release();
  });

  it('reads the sewing property, type and subtype of an outline when asked', () => {
    const { data, release } = readQorData(Q, input());
    const [line, , guide] = data.outlines;
    const property = line.GetSewingProperty();
    expect(property.Get(ESewingProperty.BACKTACK_ENTRY_MODE)).toBe(EBackTackMode.V_BACK);
    expect(property.Get(ESewingProperty.BACKTACK_EXIT_NUM_STITCH)).toBe(1);
    expect(line.GetOutlineType()).toBe(EType.TYPE_OUTLINE);
    expect(guide.GetOutlineSubType()).toBe(ESubType.SUBTYPE_POLYLINE_CLOSE);
    release();
  });

  it('after release, a record answers what it was asked before and refuses what it was not', () => {
    const { data, release } = readQorData(Q, input());
    const [line, stitch] = data.outlines;
    const asked = line.GetSewingProperty().Get(ESewingProperty.BACKTACK_ENTRY_NUM_STITCH);
    release();
    expect(line.GetSewingProperty().Get(ESewingProperty.BACKTACK_ENTRY_NUM_STITCH)).toBe(asked);
    expect(() => line.GetSewingProperty().Get(ESewingProperty.RUNNING_PITCH)).toThrow(/out of date/);
    expect(() => stitch.GetOutlineType()).toThrow(/out of date/);
    expect(() => release()).not.toThrow();
  });

  it('the overlap flag: set when the first needle point is the start point, guides passed over', () => {
    const first = () => {
      const r = readQorData(Q, input());
      r.release();
      return r.data;
    };
    const d = first();
    const p = d.outlines[0].needlePoints[0];
    Q.SetStartPoint({ x: p.x, y: p.y });
    expect(first().isSewStartPointOverlap).toBe(true);
    Q.SetStartPoint({ x: p.x + 1, y: p.y });
    expect(first().isSewStartPointOverlap).toBe(false);

    // A guide before the first stitched outline: the needle list starts with the stitched one.
    init();
    Q.InputData('line', [
      { x: 0, y: 0 },
      { x: 100, y: 0 },
    ]);
    Q.InputData('line', [
      { x: 0, y: 200 },
      { x: 100, y: 200 },
    ]);
    Q.ConvertOutlinesToGuide([0]);
    const second = first().outlines[1].needlePoints[0];
    Q.SetStartPoint({ x: second.x, y: second.y });
    const withGuide = first();
    expect(withGuide.outlines[0].isGuide).toBe(true);
    expect(withGuide.isSewStartPointOverlap).toBe(true);
  });

  it('an empty program reads back as the start point alone, or nothing', () => {
    init();
    const { data } = readQorData(Q, input());
    expect(data.outlines).toEqual([]);
    expect(data.punchPoints).toEqual([]);
    expect(data.isSewStartPointOverlap).toBe(false);
    expect(data.needlePoints.length).toBeLessThanOrEqual(1);
    expect(data.emptyOutlines).toEqual([]);
  });

  describe('warnings', () => {
    it('computes each enabled warning', () => {
      const { data, release } = readQorData(Q, input());
      expect(data.smallPitchPoints).toEqual([{ x: 0, y: 100 }]);
      expect(data.nearbyPunchPoints).toEqual([]);
      expect(data.emptyOutlines.map((o) => o.index)).toEqual([2]);
      expect(data.outOfRangeOutlines.map((o) => o.index)).toEqual([3]);
      release();
    });

    it('with all disabled, asks the engine nothing and yields empty lists', () => {
      const calls: string[] = [];
      const spy = new Proxy(Q, {
        get(target, name, receiver) {
          const value = Reflect.get(target, name, receiver);
          if (typeof value !== 'function') return value;
          return (...args: unknown[]) => {
            calls.push(String(name));
            return (value as (...a: unknown[]) => unknown).apply(target, args);
          };
        },
      });
      const { data, release } = readQorData(spy, input(noWarnings()));
      expect(calls.filter((c) => /SmallPitch|NearbyPunch|DeviatedPitch/.test(c))).toEqual([]);
      expect([
        data.smallPitchPoints,
        data.nearbyPunchPoints,
        data.deviatedPitchPoints,
        data.emptyOutlines,
        data.outOfRangeOutlines,
      ]).toEqual([[], [], [], [], []]);
      release();
    });

    it.each([
      ['smallPitchThreshold', 4, []],
      ['smallPitchThreshold', 6, [{ x: 0, y: 100 }]],
    ] as const)('passes the %s %i to the engine', (key, threshold, expected) => {
      const { data, release } = readQorData(Q, input({ ...allWarnings(), [key]: threshold }));
      expect(data.smallPitchPoints).toEqual(expected);
      release();
    });

    it('an outline is out of range when its mask leaves the area on any side', () => {
      init();
      const { leftEdge, rightEdge, topEdge, bottomEdge } = AREA;
      const lines = [
        [-100, 0, 100, 0], // inside
        [leftEdge - 1, 0, 0, 0],
        [0, 0, rightEdge + 1, 0],
        [0, 0, 0, topEdge + 1],
        [0, bottomEdge - 1, 0, 0],
      ];
      Q.SetCheckInRange(false);
      for (const [x0, y0, x1, y1] of lines) {
        expect(
          Q.InputData('line', [
            { x: x0, y: y0 },
            { x: x1, y: y1 },
          ]),
        ).toBe(0);
      }
      const { data, release } = readQorData(Q, input());
      expect(data.outOfRangeOutlines.map((o) => o.index)).toEqual([1, 2, 3, 4]);
      release();
    });
  });

  it('builds stitch and feed segments from the flat list, each from the point before', () => {
    const { data, release } = readQorData(Q, input());
    const { stitchSegments, feedSegments } = buildSegments(data.needlePoints);
    expect(stitchSegments.length + feedSegments.length).toBe(data.needlePoints.length - 1);
    expect(feedSegments).toEqual([
      { fromX: 200, fromY: 0, toX: 0, toY: 100 },
      { fromX: 60, fromY: 100, toX: 3000, toY: 0 },
    ]);
    expect(stitchSegments[0]).toEqual({ fromX: 80, fromY: 0, toX: 40, toY: 0 });
    release();
  });

  it('builds back-tack edges from the first n + 1 and last n + 1 needle points', () => {
    const { data, release } = readQorData(Q, input());
    const edges = buildBackTackEdges(data.outlines);
    const line = data.outlines[0].needlePoints;
    expect(edges).toEqual([
      { mode: EBackTackMode.V_BACK, points: line.slice(0, 3) },
      { mode: EBackTackMode.N_BACK, points: line.slice(-2) },
    ]);
    release();
  });
});

describe('segments of a short list', () => {
  const point = (x: number, isFeed = false) => ({
    needlePointIndex: 0,
    outlineIndex: 0,
    x,
    y: 0,
    attr: isFeed ? ENeedlePointAttr.FEED : ENeedlePointAttr.STITCH,
    isFeed,
    codes: [],
  });

  it.each([
    [[], 0, 0],
    [[point(0)], 0, 0],
    [[point(0, true), point(1)], 1, 0],
    [[point(0), point(1, true), point(2)], 1, 1],
  ])('%#: the first point starts no segment', (points, stitches, feeds) => {
    const { stitchSegments, feedSegments } = buildSegments(points);
    expect([stitchSegments.length, feedSegments.length]).toEqual([stitches, feeds]);
  });
});
