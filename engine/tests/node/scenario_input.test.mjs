// A program drawn through the module as the page draws it: shapes by InputData, undo and redo,
// and the read-back of outlines, punch points and the program needle list.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Q, useQorLib, DEFAULT_INIT } from './load_module.mjs';

useQorLib();

const MAX_PITCH = DEFAULT_INIT[11];

// Plain records of the page's read-back; every engine copy is released.
function readCodes(point) {
  const codes = point.GetCodes();
  const out = codes.map((c) => ({ id: c.id, data: c.data, subData: c.subData }));
  for (const c of codes) c.delete();
  return out;
}

function readNeedle(p) {
  return {
    x: p.x, y: p.y, attr: p.GetAttr(), codes: readCodes(p),
    index: p.GetNeedlePointIndex(), outline: p.GetOutlineIndex(),
  };
}

function readOutlines() {
  const outlines = Q.GetOutlines();
  const records = outlines.map((o) => {
    const punch = o.GetPunchPoints();
    const needles = o.GetNeedlePoints();
    const record = {
      type: o.GetOutlineType(),
      subType: o.GetOutlineSubType(),
      connection: o.GetSewingProperty().Get(16),
      numStitch: o.GetNumStitch(),
      mask: Q.GetRectFromPointer(o.GetOutlineMask()),
      needleMask: Q.GetRectFromPointer(o.GetNeedlePointMask()),
      punch: punch.map((p) => ({ x: p.x, y: p.y, attr: p.GetAttr(), tangentX: p.tangentX, tangentY: p.tangentY })),
      needles: needles.map(readNeedle),
    };
    for (const p of punch) p.delete();
    for (const p of needles) p.delete();
    return record;
  });
  for (const o of outlines) o.delete();
  return records;
}

function readNeedleList() {
  const list = Q.GetNeedlePoints();
  const out = list.map(readNeedle);
  for (const p of list) p.delete();
  return out;
}

const xy = (points) => points.map((p) => ({ x: p.x, y: p.y }));

function distanceToSegment(p, a, b) {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const len2 = dx * dx + dy * dy;
  const t = len2 === 0 ? 0 : Math.max(0, Math.min(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2));
  return Math.hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

function assertStitchesOfOutline(o, label) {
  assert.ok(o.needles.length >= 2, `${label}: needle points`);
  assert.equal(o.numStitch, o.needles.length - 1, `${label}: stitch count`);
  o.needles.forEach((p, i) => assert.equal(p.index, i, `${label}: index of needle point ${i}`));
  for (let i = 1; i < o.needles.length; i++) {
    const a = o.needles[i - 1];
    const b = o.needles[i];
    assert.equal(b.attr, Q.ENeedlePointAttr.STITCH.value, `${label}: needle point ${i} is a stitch`);
    assert.ok(Math.abs(b.x - a.x) <= MAX_PITCH && Math.abs(b.y - a.y) <= MAX_PITCH, `${label}: pitch at ${i}`);
  }
  // The needle-point mask is the bounding box of the needle points.
  const xs = o.needles.map((p) => p.x);
  const ys = o.needles.map((p) => p.y);
  assert.deepEqual(o.needleMask, {
    left: Math.min(...xs), top: Math.max(...ys), right: Math.max(...xs), bottom: Math.min(...ys),
  }, `${label}: needle-point mask`);
  for (const p of o.needles) {
    assert.ok(p.x >= o.mask.left - 1 && p.x <= o.mask.right + 1 && p.y >= o.mask.bottom - 1 && p.y <= o.mask.top + 1,
      `${label}: needle point (${p.x}, ${p.y}) inside the outline mask`);
  }
}

// The program needle list: the start point, then each outline reached by a feed (the default
// connection) or merged into the point it starts on, then its own needle points.
function expectedNeedleList(outlines, start) {
  const list = [{ x: start.x, y: start.y, outline: 0, index: 0 }];
  outlines.forEach((o, i) => {
    o.needles.forEach((p, j) => {
      const last = list[list.length - 1];
      if (j === 0 && last.x === p.x && last.y === p.y) return;
      list.push({ x: p.x, y: p.y, outline: i, index: j });
    });
  });
  return list;
}

const E = () => Q.EErrorCode;
const PA = () => Q.EPunchPointAttr;

const CLOSED_POLYLINE = [{ x: 0, y: 0 }, { x: 400, y: 0 }, { x: 400, y: 300 }, { x: 0, y: 300 }, { x: 0, y: 0 }];
const CURVE = [{ x: 600, y: 0 }, { x: 800, y: 200 }, { x: 1000, y: 0 }, { x: 1200, y: 200 }];
const ARC = [{ x: 0, y: -400 }, { x: 200, y: -200 }, { x: 400, y: -400 }];
const CIRCLE = [{ x: -800, y: 0 }, { x: -600, y: 0 }];  // centre first, then a point on the circle

function drawProgram() {
  Q.Init(...DEFAULT_INIT);
  Q.SetForceAppendToEnd(true);
  assert.equal(Q.InputData('line', CLOSED_POLYLINE), E().SUCCESS.value);
  assert.equal(Q.InputData('curve', CURVE), E().SUCCESS.value);
  assert.equal(Q.InputData('arc', ARC), E().SUCCESS.value);
  assert.equal(Q.InputData('circle-radius', CIRCLE), E().SUCCESS.value);
}

test('a polyline, a curve, an arc and a circle drawn in order', () => {
  drawProgram();
  const outlines = readOutlines();
  assert.equal(outlines.length, 4);
  assert.equal(Q.HasSewingData(), true);
  assert.equal(Q.IsDirty(), true);
  for (const o of outlines) {
    assert.equal(o.type, Q.EType.TYPE_OUTLINE.value);
    assert.equal(o.connection, 0);
  }

  // The polyline keeps the points in order and returns to its start.
  const [polyline, curve, arc, circle] = outlines;
  assert.equal(polyline.subType, Q.ESubType.SUBTYPE_POLYLINE_OPEN.value);
  assert.deepEqual(xy(polyline.punch), CLOSED_POLYLINE);
  assert.deepEqual(polyline.punch.map((p) => p.attr), [PA().ATTR_NONE.value, 1, 1, 1, 1]);
  assert.deepEqual(polyline.mask, { left: 0, top: 300, right: 400, bottom: 0 });
  assertStitchesOfOutline(polyline, 'polyline');
  assert.deepEqual(xy([polyline.needles[0]]), [{ x: 0, y: 0 }]);
  assert.deepEqual(xy([polyline.needles.at(-1)]), [{ x: 0, y: 0 }]);
  for (const p of polyline.needles) {
    const d = Math.min(...CLOSED_POLYLINE.slice(1).map((b, i) => distanceToSegment(p, CLOSED_POLYLINE[i], b)));
    assert.ok(d <= 1, `polyline needle point (${p.x}, ${p.y}) lies on the polyline`);
  }

  // The curve is a spline run with tangents of length 20000.
  assert.equal(curve.subType, Q.ESubType.SUBTYPE_POLYLINE_OPEN.value);
  assert.deepEqual(xy(curve.punch), CURVE);
  assert.deepEqual(curve.punch.map((p) => p.attr),
    [PA().ATTR_NONE.value, PA().SPLINE.value, PA().SPLINE.value, PA().SPLINE.value]);
  for (const p of curve.punch.slice(1, 3)) {
    assert.ok(Math.abs(Math.hypot(p.tangentX, p.tangentY) - 20000) <= 2, 'spline tangent length');
    assert.ok(p.tangentX > 0, 'the curve runs to the right');
  }
  assertStitchesOfOutline(curve, 'curve');
  assert.deepEqual(xy([curve.needles[0], curve.needles.at(-1)]), [CURVE[0], CURVE.at(-1)]);

  // The arc: a start point and the pair (middle, end).
  assert.deepEqual(xy(arc.punch), ARC);
  assert.deepEqual(arc.punch.map((p) => p.attr), [PA().ATTR_NONE.value, PA().ARC.value, PA().ARC.value]);
  assert.deepEqual(arc.mask, { left: 0, top: -200, right: 400, bottom: -400 });
  assertStitchesOfOutline(arc, 'arc');
  for (const p of arc.needles) {
    assert.ok(Math.abs(Math.hypot(p.x - 200, p.y + 400) - 200) <= 1.5, `arc needle point (${p.x}, ${p.y}) on the arc`);
  }

  // The circle: the point on the circle, then the centre.
  assert.equal(circle.subType, Q.ESubType.SUBTYPE_CIRCLE.value);
  assert.deepEqual(xy(circle.punch), [CIRCLE[1], CIRCLE[0]]);
  assert.deepEqual(circle.punch.map((p) => p.attr), [PA().CIRCLE.value, PA().CIRCLE.value]);
  assert.deepEqual(circle.mask, { left: -1000, top: 200, right: -600, bottom: -200 });
  assertStitchesOfOutline(circle, 'circle');
  assert.deepEqual(xy([circle.needles[0]]), [CIRCLE[1]]);

  // The program needle list joins the outlines from the start point, which is the first needle point.
  assert.deepEqual(Q.GetStartPoint(), { x: 0, y: 0 });
  const list = readNeedleList();
  const expected = expectedNeedleList(outlines, Q.GetStartPoint());
  assert.deepEqual(list.map((p) => ({ x: p.x, y: p.y, outline: p.outline, index: p.index })), expected);
  const firstOf = (i) => list.find((p) => p.outline === i && p.index === 0);
  for (const i of [1, 2, 3]) assert.equal(firstOf(i).attr, Q.ENeedlePointAttr.FEED.value, `feed to outline ${i}`);
  const last = list.at(-1);
  assert.ok(last.codes.some((c) => c.id === Q.ECodeId.END.value), 'END code on the last point');
  // A feed ends the sewing before it: the point before each feed carries a trim.
  for (let i = 1; i < list.length; i++) {
    if (list[i].attr === Q.ENeedlePointAttr.FEED.value && i > 1) {
      assert.ok(list[i - 1].codes.some((c) => c.id === Q.ECodeId.TRIM.value), `trim before feed at ${i}`);
    }
  }

  // Total stitches: every outline's stitches and one for each connection that has to be sewn.
  let total = 0;
  let previous = Q.GetStartPoint();
  for (const o of outlines) {
    if (o.needles[0].x !== previous.x || o.needles[0].y !== previous.y) total += 1;
    previous = o.needles.at(-1);
    total += o.numStitch;
  }
  assert.equal(Q.GetTotalNumStitch(), total);
});

test('undo and redo walk the drawing back and forth', () => {
  drawProgram();
  const drawn = readOutlines();
  const needleList = readNeedleList();
  assert.equal(Q.UndoRedo(true), E().SUCCESS.value);
  assert.equal(Q.UndoRedo(true), E().SUCCESS.value);
  assert.deepEqual(readOutlines(), drawn.slice(0, 2));
  assert.equal(Q.CanRedo(), true);
  assert.equal(Q.UndoRedo(false), E().SUCCESS.value);
  assert.deepEqual(readOutlines(), drawn.slice(0, 3));
  assert.equal(Q.UndoRedo(false), E().SUCCESS.value);
  assert.deepEqual(readOutlines(), drawn);
  assert.deepEqual(readNeedleList(), needleList);
  assert.equal(Q.CanRedo(), false);
  assert.equal(Q.UndoRedo(false), E().FAIL_CANNOT_UNDO_REDO.value);

  // All the way back to the empty program, then forward again.
  for (let i = 0; i < 4; i++) assert.equal(Q.UndoRedo(true), E().SUCCESS.value);
  assert.deepEqual(readOutlines(), []);
  assert.deepEqual(readNeedleList(), []);
  assert.equal(Q.UndoRedo(true), E().FAIL_CANNOT_UNDO_REDO.value);
  for (let i = 0; i < 4; i++) assert.equal(Q.UndoRedo(false), E().SUCCESS.value);
  assert.deepEqual(readOutlines(), drawn);

  // After an undo a new shape continues after the outline now last, and the redo entries go.
  assert.equal(Q.UndoRedo(true), E().SUCCESS.value);
  assert.equal(Q.InputData('circle-diameter', [{ x: 1000, y: 1000 }, { x: 1200, y: 1000 }]), E().SUCCESS.value);
  const after = readOutlines();
  assert.equal(after.length, 4);
  assert.deepEqual(after.slice(0, 3), drawn.slice(0, 3));
  assert.deepEqual(xy(after[3].punch), [{ x: 1000, y: 1000 }, { x: 1100, y: 1000 }]);
  assert.equal(Q.CanRedo(), false);
});

test('refused and incomplete inputs leave the program and its history alone', () => {
  drawProgram();
  const drawn = readOutlines();
  Q.SetClean();
  assert.equal(Q.InputData('circle-radius', [{ x: 5, y: 5 }, { x: 5, y: 5 }]), E().FAIL_DUPLICATE_POINT.value);
  assert.equal(Q.InputData('circle-three', [{ x: 0, y: 0 }, { x: 9, y: 9 }, { x: 9, y: 9 }]),
    E().FAIL_DUPLICATE_POINT.value);
  assert.equal(Q.InputData('line', [{ x: 10, y: 10 }]), E().FAIL_UNSOLVABLE.value);
  assert.equal(Q.InputData('rectangle', [{ x: 0, y: 0 }, { x: 100, y: 0 }]), E().FAIL_UNSOLVABLE.value);
  assert.equal(Q.InputData('polygon', CLOSED_POLYLINE), E().DONE_NOTHING.value);
  assert.deepEqual(readOutlines(), drawn);
  assert.equal(Q.IsDirty(), false);
  assert.equal(Q.CanRedo(), false);
});

test('rectangle, semicircle, ellipse and three-point circle', () => {
  Q.Init(...DEFAULT_INIT);
  Q.SetForceAppendToEnd(true);
  assert.equal(Q.InputData('rectangle', [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 50, y: 40 }]), E().SUCCESS.value);
  Q.SetSewingProperty(14, 1);
  assert.equal(Q.InputData('semicircle', [{ x: 0, y: 100 }, { x: 200, y: 100 }]), E().SUCCESS.value);
  assert.equal(Q.InputData('ellipse', [{ x: 0, y: -500 }, { x: 200, y: -500 }, { x: 30, y: -550 }]), E().SUCCESS.value);
  assert.equal(Q.InputData('circle-three', [{ x: 500, y: 0 }, { x: 600, y: 100 }, { x: 700, y: 0 }]),
    E().SUCCESS.value);
  const [rect, semi, ellipse, circle3] = readOutlines();
  assert.equal(rect.subType, Q.ESubType.SUBTYPE_POLYLINE_CLOSE.value);
  assert.deepEqual(xy(rect.punch), [{ x: 0, y: 0 }, { x: 100, y: 0 }, { x: 100, y: 40 }, { x: 0, y: 40 }, { x: 0, y: 0 }]);
  assertStitchesOfOutline(rect, 'rectangle');
  // Counter-clockwise: the middle lies to the right of the direction of travel.
  assert.deepEqual(xy(semi.punch), [{ x: 0, y: 100 }, { x: 100, y: 0 }, { x: 200, y: 100 }]);
  assertStitchesOfOutline(semi, 'semicircle');
  assert.equal(ellipse.subType, Q.ESubType.SUBTYPE_ELLIPSE.value);
  assert.deepEqual(xy(ellipse.punch), [{ x: 0, y: -500 }, { x: 100, y: -500 }, { x: 100, y: -450 }]);
  assertStitchesOfOutline(ellipse, 'ellipse');
  assert.equal(circle3.subType, Q.ESubType.SUBTYPE_CIRCLE3.value);
  assert.deepEqual(circle3.punch.map((p) => p.attr), [PA().CIRCLE3.value, PA().CIRCLE3.value, PA().CIRCLE3.value]);
  assertStitchesOfOutline(circle3, 'three-point circle');
});

test('stitch, feed and baste input with the split code', () => {
  Q.Init(...DEFAULT_INIT);
  Q.SetForceAppendToEnd(true);
  assert.equal(Q.InputData('stitch', [{ x: 0, y: 0 }, { x: 40, y: 0 }, { x: 80, y: 0 }]), E().SUCCESS.value);
  Q.SetInputProperty(0, 2);  // NEEDLE_DOWN
  assert.equal(Q.InputData('feed', [{ x: 80, y: 0 }, { x: 800, y: 0 }]), E().SUCCESS.value);
  Q.SetInputProperty(0, 1);  // NEEDLE_UP
  assert.equal(Q.InputData('baste', [{ x: 800, y: 0 }, { x: 1200, y: 0 }]), E().SUCCESS.value);
  const [stitch, feed, baste] = readOutlines();
  for (const o of [stitch, feed, baste]) {
    assert.equal(o.type, Q.EType.TYPE_VIRTUAL.value);
    assert.deepEqual(o.punch, []);
  }
  assert.deepEqual(xy(stitch.needles), [{ x: 0, y: 0 }, { x: 40, y: 0 }, { x: 80, y: 0 }]);
  assert.ok(stitch.needles.slice(1).every((p) => p.attr === Q.ENeedlePointAttr.STITCH.value));
  assert.ok(stitch.needles.every((p) => p.codes.length === 0));
  const split = Q.ECodeId.SPLIT.value;
  assert.ok(feed.needles.every((p) => p.attr === Q.ENeedlePointAttr.FEED.value));
  assert.deepEqual(feed.needles.at(-1).codes, [{ id: split, data: 1, subData: 0 }]);
  assert.deepEqual(feed.needles[0].codes, []);
  const basteId = Q.ECodeId.BASTE.value;
  assert.ok(baste.needles.every((p) => p.codes.some((c) => c.id === basteId && c.data === 0)));
  assert.ok(baste.needles.at(-1).codes.some((c) => c.id === split && c.data === 0));
});

test('automatic feed back to the start', () => {
  Q.Init(...DEFAULT_INIT);
  Q.SetStartPoint({ x: -100, y: -100 });
  assert.equal(Q.InputData('stitch', [{ x: 0, y: 0 }, { x: 40, y: 0 }]), E().SUCCESS.value);
  const plain = readNeedleList();
  Q.SetAutoFeedInsertToStart(true);
  const withFeed = readNeedleList();
  Q.SetAutoFeedInsertToStart(false);
  assert.equal(withFeed.length, plain.length + 1);
  assert.deepEqual(xy([withFeed.at(-1)]), [{ x: -100, y: -100 }]);
  assert.equal(withFeed.at(-1).attr, Q.ENeedlePointAttr.FEED.value);
});
