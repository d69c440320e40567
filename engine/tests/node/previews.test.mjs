// Shape previews through the built module: plain point objects in, new point arrays out,
// without an editor (Init is never called here).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Q, useQorLib } from './load_module.mjs';

useQorLib();

const plain = (points) => points.map(({ x, y }) => ({ x, y }));

test('PlotSpline samples a two-point spline before any Init', () => {
  const out = Q.PlotSpline([{ x: 0, y: 0 }, { x: 100, y: 0 }], 200);
  assert.ok(Array.isArray(out));
  assert.deepEqual(plain(out), [{ x: 0, y: 0 }, { x: 26, y: 0 }, { x: 74, y: 0 }, { x: 100, y: 0 }]);
  assert.deepEqual(Q.PlotSpline([{ x: 5, y: 5 }, { x: 5, y: 5 }], 20), []);
  assert.deepEqual(Q.PlotSpline([], 20), []);
});

test('PlotSplineWithTangent takes only tangents the point object owns', () => {
  const owned = Q.PlotSplineWithTangent(
    [{ x: 0, y: 0, tangentX: 0, tangentY: 20000 }, { x: 100, y: 0, tangentX: 0, tangentY: -20000 }], 200);
  assert.deepEqual(plain(owned), [{ x: 0, y: 0 }, { x: 26, y: 22 }, { x: 74, y: 22 }, { x: 100, y: 0 }]);

  // Inherited tangents do not count: the segment stays straight.
  const proto = { tangentX: 0, tangentY: 20000 };
  const inherited = [Object.assign(Object.create(proto), { x: 0, y: 0 }),
    Object.assign(Object.create(proto), { x: 100, y: 0 })];
  assert.deepEqual(plain(Q.PlotSplineWithTangent(inherited, 200)),
    [{ x: 0, y: 0 }, { x: 26, y: 0 }, { x: 74, y: 0 }, { x: 100, y: 0 }]);
  assert.deepEqual(Q.PlotSplineWithTangent([{ x: 0, y: 0 }], 200), []);
});

test('PlotOffsetPolyline offsets a clockwise closed square inwards', () => {
  const cw = [{ x: 0, y: 0, attr: 0 }, { x: 0, y: 100, attr: 1 }, { x: 100, y: 100, attr: 1 },
    { x: 100, y: 0, attr: 1 }, { x: 0, y: 0, attr: 1 }];
  const inner = [{ x: 10, y: 10 }, { x: 10, y: 90 }, { x: 90, y: 90 }, { x: 90, y: 10 }, { x: 10, y: 10 }];
  assert.deepEqual(plain(Q.PlotOffsetPolyline(cw, 10, 0, true, 20)), inner);
  // The direction is an untyped value converted to int: false is INLEFT, true OUTRIGHT.
  assert.deepEqual(plain(Q.PlotOffsetPolyline(cw, 10, false, true, 20)), inner);
  assert.equal(Q.PlotOffsetPolyline(cw, 10, true, true, 20)[0].x, -10);
  // Open: left of travel, which is outside for this square.
  assert.deepEqual(Q.PlotOffsetPolyline(cw, 10, 0, false, 20)[0], { x: -10, y: -10 });
});

test('offset circles and ellipses, and their empty answers', () => {
  const circle = Q.PlotOffsetCircle([{ x: 100, y: 0 }, { x: 0, y: 0 }], 10, 1, 40);
  assert.equal(circle.length, 18);
  assert.deepEqual(circle[circle.length - 1], { x: 110, y: 0 });
  assert.ok(circle[0].y < 0, 'clockwise');
  assert.deepEqual(Q.PlotOffsetCircle([{ x: 100, y: 0 }, { x: 0, y: 0 }], 95, 0, 40), []);
  assert.deepEqual(Q.PlotOffsetCircle3([{ x: 0, y: 0 }, { x: 50, y: 0 }, { x: 100, y: 0 }], 10, 0, 40), []);

  const ellipse = Q.PlotOffsetEllipse([{ x: 100, y: 0 }, { x: 0, y: 0 }, { x: 0, y: 50 }], 10, 1, 1e6);
  assert.equal(ellipse.length, 9);
  assert.deepEqual(ellipse[0], { x: 110, y: 0 });
  assert.deepEqual(ellipse[2], { x: 0, y: 60 });
  assert.deepEqual(ellipse[8], ellipse[0]);
});

test('a point member that is not a number is a type error', () => {
  assert.throws(() => Q.PlotSpline([{ x: 'a', y: 0 }, { x: 1, y: 1 }], 20), TypeError);
  assert.throws(() => Q.PlotOffsetCircle([{ x: 1 }, { x: 0, y: 0 }], 10, 0, 20), TypeError);
  assert.throws(() => Q.PlotOffsetEllipse([{ x: 100, y: 0 }, { x: 0, y: 0 }, { x: 0, y: 50 }], 10, 'in', 20),
    TypeError);
});
