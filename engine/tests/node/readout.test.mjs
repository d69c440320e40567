// The read-out objects of GetOutlines, GetNeedlePoints and FindCodes: the fields and methods of
// the bound classes, numbered and filled as the program holds them, and copies owned by the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Q, useQorLib, enumValues, DEFAULT_INIT } from './load_module.mjs';

let C;
useQorLib(() => {
  C = enumValues(Q.ECodeId);
});

const RUNNING_PITCH = 9;
const CONNECTION_TYPE = 16;

// A line, a stitch-data outline with codes, two guides and a curve.
function buildProgram() {
  Q.Init(...DEFAULT_INIT);
  Q.SetForceAppendToEnd(true);
  Q.SetSewingProperty(RUNNING_PITCH, 37);
  assert.equal(Q.InputData('line', [{ x: 600, y: 0 }, { x: 1200, y: 300 }]), 0);
  Q.SetSewingProperty(RUNNING_PITCH, 40);
  assert.equal(Q.InputData('stitch', [0, 100, 200, 300, 400].map((x) => ({ x, y: 50 }))), 0);
  assert.equal(Q.InputData('curve', [{ x: 0, y: 500 }, { x: 300, y: 800 }, { x: 600, y: 500 }, { x: 600, y: 700 }]), 0);
  assert.equal(Q.SetCode(1, 2, C.TRIM, 0, 0), 0);
  assert.equal(Q.SetCode(1, 2, C.SEWING_SPEED, 7, 0), 0);
  assert.equal(Q.SetCode(1, 4, C.TENSION, -3, 2), 0);
  assert.equal(Q.SetCode(0, 1, C.SEWING_SPEED, 3, 0), 0);
  assert.equal(Q.AddEmptyOutlines(), 0);
}

const needle = (p) => ({
  x: p.x, y: p.y, attr: p.GetAttr(), outline: p.GetOutlineIndex(), index: p.GetNeedlePointIndex(),
  codes: p.GetCodes().map((c) => [c.id, c.data, c.subData]),
});

test('outlines carry their kind, counts, masks, property and points, numbered by outline and position', () => {
  buildProgram();
  const outlines = Q.GetOutlines();
  assert.equal(outlines.length, 5);
  assert.deepEqual(outlines.map((o) => o.GetOutlineType()),
    [Q.EType.TYPE_OUTLINE.value, Q.EType.TYPE_VIRTUAL.value, Q.EType.TYPE_OUTLINE.value, 0, 0]);
  assert.deepEqual(outlines.map((o) => o.GetPunchPoints().length > 0), [true, false, true, false, false]);

  const line = outlines[0];
  assert.deepEqual(line.GetPunchPoints().map((p) => [p.x, p.y, p.GetAttr(), p.tangentX, p.tangentY]),
    [[600, 0, 0, 0, 0], [1200, 300, Q.EPunchPointAttr.LINE.value, 0, 0]]);
  assert.deepEqual(Q.GetRectFromPointer(line.GetOutlineMask()), { left: 600, top: 300, right: 1200, bottom: 0 });
  const lineNeedles = line.GetNeedlePoints();
  assert.equal(line.GetNumStitch(), lineNeedles.length - 1);
  assert.equal(lineNeedles.length, Math.ceil(Math.hypot(600, 300) / 37) + 1);
  assert.ok(lineNeedles.every((p, j) => p.GetOutlineIndex() === 0 && p.GetNeedlePointIndex() === j));
  assert.deepEqual([lineNeedles[0].x, lineNeedles[0].y], [600, 0]);
  assert.deepEqual(lineNeedles.map((p) => needle(p).codes).filter((c) => c.length > 0), [[[C.SEWING_SPEED, 3, 0]]]);
  assert.deepEqual(needle(lineNeedles[1]).codes, [[C.SEWING_SPEED, 3, 0]]);

  const stitch = outlines[1];
  assert.equal(stitch.GetNumStitch(), 4);
  assert.deepEqual(stitch.GetNeedlePoints().map((p) => [p.x, p.y, p.GetOutlineIndex(), p.GetNeedlePointIndex()]),
    [0, 100, 200, 300, 400].map((x, j) => [x, 50, 1, j]));
  assert.deepEqual(Q.GetRectFromPointer(stitch.GetNeedlePointMask()), { left: 0, top: 50, right: 400, bottom: 50 });
  // Codes in the order the point holds them (by id), with their data.
  assert.deepEqual(stitch.GetNeedlePoints().map((p) => needle(p).codes),
    [[], [], [[C.SEWING_SPEED, 7, 0], [C.TRIM, 0, 0]], [], [[C.TENSION, -3, 2]]]);

  const curve = outlines[2].GetPunchPoints();
  assert.ok(curve.some((p) => p.GetAttr() === Q.EPunchPointAttr.SPLINE.value));
  const lengths = curve.map((p) => Math.hypot(p.tangentX, p.tangentY));
  assert.ok(lengths.some((l) => l > 0) && lengths.every((l) => l === 0 || Math.abs(l - 20000) < 2), `${lengths}`);

  for (const guide of [outlines[3], outlines[4]]) {
    assert.equal(guide.GetNumStitch(), 0);
    assert.deepEqual(guide.GetNeedlePoints(), []);
    assert.deepEqual(Q.GetRectFromPointer(guide.GetOutlineMask()), { left: 1, top: -1, right: -1, bottom: 1 });
  }

  // The sewing property by index, the same handle on every call; other indices read 0.
  const property = line.GetSewingProperty();
  assert.equal(line.GetSewingProperty(), property);
  assert.equal(property.Get(RUNNING_PITCH), 37);
  assert.equal(outlines[2].GetSewingProperty().Get(RUNNING_PITCH), 40);
  assert.equal(property.Get(CONNECTION_TYPE), 0);
  assert.equal(property.Get(17), 0);
  assert.equal(property.Get(-1), 0);
  assert.throws(() => property.Get('9'), TypeError);
  for (const o of outlines) o.delete();
});

test('the program needle list holds each outline needle point as the outline does, and the connections', () => {
  buildProgram();
  const flat = Q.GetNeedlePoints().map(needle);
  const perOutline = Q.GetOutlines().map((o) => o.GetNeedlePoints().map(needle));
  const total = perOutline.reduce((n, list) => n + list.length, 0);
  assert.ok(flat.length >= total, `${flat.length} of ${total}`);
  let found = 0;
  for (const p of flat) {
    const own = p.outline >= 0 ? perOutline[p.outline][p.index] : undefined;
    if (own && own.x === p.x && own.y === p.y) {
      if (p.index > 0) assert.equal(p.attr, own.attr);  // the first point takes its connection's
      // The list may add codes of its own (a trim before a feed), never drop one.
      for (const c of own.codes) assert.ok(p.codes.some((d) => d.join() === c.join()), `${p.outline}/${p.index}`);
      ++found;
    }
  }
  assert.equal(found, total);
  assert.deepEqual(flat.find((p) => p.outline === 1 && p.index === 2).codes, [[C.SEWING_SPEED, 7, 0], [C.TRIM, 0, 0]]);
});

test('FindCodes answers the needle points of the list that carry the code, with their codes', () => {
  buildProgram();
  const flat = Q.GetNeedlePoints().map(needle);
  const trims = Q.FindCodes(C.TRIM).map(needle);
  assert.ok(trims.some((p) => p.outline === 1 && p.index === 2 && p.x === 200));
  assert.deepEqual(trims, flat.filter((p) => p.codes.some((c) => c[0] === C.TRIM)));
  assert.deepEqual(Q.FindCodes(C.TENSION).map(needle), flat.filter((p) => p.codes.some((c) => c[0] === C.TENSION)));
  assert.deepEqual(Q.FindCodes(C.REVERSE), []);
  assert.throws(() => Q.FindCodes('TRIM'), TypeError);
  assert.throws(() => Q.FindCodes());
});

test('read-out objects are copies: changing or releasing them never touches the program', () => {
  buildProgram();
  const before = Q.GetNeedlePoints().map(needle);
  const outlines = Q.GetOutlines();
  const p = outlines[1].GetNeedlePoints()[2];
  p.x = 999;
  const code = p.GetCodes()[0];
  code.id = C.REVERSE;
  code.data = 1;
  assert.equal(p.GetCodes()[0].id, C.SEWING_SPEED);  // every call answers fresh copies
  const mask = outlines[1].GetNeedlePointMask();
  mask.left = -5;
  assert.equal(Q.GetRectFromPointer(mask).left, -5);  // the handle reads its own copy
  const punch = outlines[0].GetPunchPoints()[0];
  punch.tangentX = 7;
  const copy = p.clone();
  assert.deepEqual(needle(copy), needle(p));
  for (const o of outlines) {
    o.delete();
    o.delete();
  }
  p.delete();
  code.delete();

  assert.deepEqual(Q.GetNeedlePoints().map(needle), before);
  const again = Q.GetOutlines();
  assert.equal(again[1].GetNeedlePoints()[2].x, 200);
  assert.equal(Q.GetRectFromPointer(again[1].GetNeedlePointMask()).left, 0);
  assert.equal(again[0].GetPunchPoints()[0].tangentX, 0);
  assert.equal(Q.GetRectFromPointer(null), null);
  assert.equal(Q.CanRedo(), false);
});

test('before Init and after Deinit the read-outs are empty', () => {
  Q.Deinit();
  assert.deepEqual(Q.GetOutlines(), []);
  assert.deepEqual(Q.GetNeedlePoints(), []);
  assert.deepEqual(Q.FindCodes(C.TRIM), []);
  assert.throws(() => Q.GetOutlines(1));
});
