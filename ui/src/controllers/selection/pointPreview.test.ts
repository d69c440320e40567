import { describe, expect, it } from 'vitest';
import { EPunchPointAttr } from '@/engine';
import { needlePoint, punchPoint } from '@/testing/programRecords';
import { needlePointPreview, punchPointPreview, punchPointShapePreview } from './pointPreview';

const A = EPunchPointAttr;

describe('punch-point drag preview', () => {
  const cases: [string, number[], [string, number[]][]][] = [
    [
      'runs of equal attributes from the second point, each from the end of the run before',
      [A.ATTR_NONE, A.LINE, A.LINE, A.SPLINE, A.SPLINE, A.ARC, A.ARC],
      [
        ['polyline', [0, 1, 2]],
        ['spline-with-tangent', [2, 3, 4]],
        ['arc', [4, 5, 6]],
      ],
    ],
    ['a single run', [A.ATTR_NONE, A.SPLINE, A.SPLINE], [['spline-with-tangent', [0, 1, 2]]]],
    ['a circle is one shape', [A.ATTR_NONE, A.CIRCLE], [['circle-radius', [0, 1]]]],
    ['a three-point circle is one shape', [A.CIRCLE3, A.CIRCLE3, A.CIRCLE3], [['circle-three', [0, 1, 2]]]],
    ['an ellipse is one shape', [A.ATTR_NONE, A.ELLIPSE, A.ELLIPSE], [['ellipse-on-move', [0, 1, 2]]]],
    ['one point draws nothing', [A.ATTR_NONE], []],
  ];

  it.each(cases)('%s', (_, attrs, expected) => {
    const points = attrs.map((attr, i) => ({ x: i * 10, y: 0, attr, tangentX: 0, tangentY: 0 }));
    const commands = punchPointShapePreview(points, 3);
    expect(commands.map((c) => [c.kind, c.points.map((p) => p.x / 10)])).toEqual(expected);
    expect(commands.every((c) => c.append && c.width === 3)).toBe(true);
  });

  it('displaces only the selected points and keeps their tangents', () => {
    const outline = [punchPoint(0, 0, 0, 0, A.ATTR_NONE), { ...punchPoint(0, 1, 100, 0, A.SPLINE), tangentX: 7 }];
    const [command] = punchPointPreview([outline], new Set(['0-1']), { x: 5, y: -5 }, 2);
    expect(command.points).toEqual([
      { x: 0, y: 0, attr: A.ATTR_NONE, tangentX: 0, tangentY: 0 },
      { x: 105, y: -5, attr: A.SPLINE, tangentX: 7, tangentY: 0 },
    ]);
  });
});

describe('needle-point drag preview', () => {
  it('one polyline per outline of at least two points, the selected points displaced, with the maximum pitch', () => {
    const outlines = [
      [needlePoint(0, 0, 0, 0), needlePoint(0, 1, 40, 0), needlePoint(0, 2, 80, 0)],
      [needlePoint(1, 0, 500, 500)],
    ];
    const commands = needlePointPreview(outlines, new Set(['0-1', '1-0']), { x: 0, y: 30 }, 254, 2);
    expect(commands).toEqual([
      {
        kind: 'needle-point',
        points: [
          { x: 0, y: 0 },
          { x: 40, y: 30 },
          { x: 80, y: 0 },
        ],
        append: true,
        maxPitch: 254,
        width: 2,
      },
    ]);
  });
});
