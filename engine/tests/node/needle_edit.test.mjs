// Needle points and codes edited through the built module, with undo and redo.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Q, useQorLib, enumValues, DEFAULT_INIT } from './load_module.mjs';

let E;
let C;
useQorLib(() => {
  E = enumValues(Q.EErrorCode);
  C = enumValues(Q.ECodeId);
});

const ref = (outlineIndex, pointIndex) => ({ outlineIndex, pointIndex });

// Plain records of the program's outlines; every engine copy is released.
function readOutlines() {
  const outlines = Q.GetOutlines();
  const result = outlines.map((o) => {
    const needles = o.GetNeedlePoints();
    const points = needles.map((p) => {
      const codes = p.GetCodes();
      const record = {
        x: p.x, y: p.y, attr: p.GetAttr(), index: p.GetNeedlePointIndex(),
        codes: codes.map((c) => ({ id: c.id, data: c.data, subData: c.subData })),
      };
      for (const c of codes) c.delete();
      return record;
    });
    for (const p of needles) p.delete();
    return { type: o.GetOutlineType(), points };
  });
  for (const o of outlines) o.delete();
  return result;
}

const codesAt = (o, i) => readOutlines()[o].points[i].codes;

// A program of one stitch-data outline, made by stitch input; null when that input is not available.
function buildProgram() {
  Q.Init(...DEFAULT_INIT);
  const points = [0, 100, 200, 300, 400, 500].map((x) => ({ x, y: 0 }));
  const rc = Q.InputData('stitch', points);
  const outlines = readOutlines();
  if (rc !== E.SUCCESS || outlines.length !== 1 || outlines[0].points.length < 5) return null;
  return outlines;
}

function withProgram(t) {
  const program = buildProgram();
  if (!program) t.skip('stitch input is not available in this build');
  return program;
}

test('without needle points the needle functions change nothing', () => {
  Q.Init(...DEFAULT_INIT);
  assert.equal(Q.SetCode(0, 1, C.TRIM, 0, 0), E.FAIL);
  assert.equal(Q.DeleteNeedlePoints([]), E.DONE_NOTHING);
  assert.equal(Q.AddEmptyOutlines(), E.SUCCESS);
  const canUndo = Q.CanUndo();
  assert.equal(Q.SetCode(0, 0, C.SEWING_SPEED, 3, 0), E.FAIL);  // a guide has no needle points
  assert.equal(Q.DeleteCode(1, 0, C.TRIM, 0), E.FAIL);
  assert.equal(Q.ChangeNeedlePointsAttr([ref(0, 0), ref(1, 0)], Q.ENeedlePointAttr.FEED.value, false), E.FAIL);
  assert.equal(Q.DivideNeedlePoint(ref(0, 1)), E.DONE_NOTHING);
  assert.equal(Q.AddNeedlePoint(ref(0, 0), { x: 5, y: 5 }), E.FAIL);
  assert.equal(Q.SetBackTackOnNeedlePoint(ref(0, 2), { numBackTack: 1, numBackTackStitch: 3 }), E.DONE_NOTHING);
  assert.equal(Q.CanUndo(), canUndo);
  assert.equal(Q.CanRedo(), false);
  assert.equal(Q.GetOutlines().length, 2);
  assert.throws(() => Q.SetCode(0, 1, C.TRIM, 'zero', 0), TypeError);
  assert.throws(() => Q.SetBackTackOnNeedlePoint(ref(0, 1), { numBackTack: 1 }), TypeError);
  assert.throws(() => Q.DeleteNeedlePoints([{ outlineIndex: 0 }]), TypeError);
});

test('the end code is one history entry', () => {
  Q.Init(...DEFAULT_INIT);
  assert.equal(Q.GetEndCode(), 111);
  Q.SetEndCode(113);
  Q.SetEndCode(112);
  assert.equal(Q.GetEndCode(), 112);
  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.equal(Q.GetEndCode(), 113);
  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.equal(Q.GetEndCode(), 111);
  assert.equal(Q.UndoRedo(false), E.SUCCESS);
  assert.equal(Q.GetEndCode(), 113);
});

test('trim and speed codes on needle points, with undo and redo', (t) => {
  if (!withProgram(t)) return;
  assert.equal(Q.SetCode(0, 2, C.TRIM, 0, 0), E.SUCCESS);
  assert.equal(Q.SetCode(0, 1, C.SEWING_SPEED, 3, 0), E.SUCCESS);
  assert.deepEqual(codesAt(0, 2), [{ id: C.TRIM, data: 0, subData: 0 }]);
  assert.deepEqual(codesAt(0, 1), [{ id: C.SEWING_SPEED, data: 3, subData: 0 }]);
  // A second speed code at the point replaces the first.
  assert.equal(Q.SetCode(0, 1, C.SEWING_SPEED, 7, 0), E.SUCCESS);
  assert.deepEqual(codesAt(0, 1), [{ id: C.SEWING_SPEED, data: 7, subData: 0 }]);

  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.deepEqual(codesAt(0, 1), [{ id: C.SEWING_SPEED, data: 3, subData: 0 }]);
  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.deepEqual(codesAt(0, 1), []);
  assert.deepEqual(codesAt(0, 2), [{ id: C.TRIM, data: 0, subData: 0 }]);
  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.deepEqual(codesAt(0, 2), []);
  assert.equal(Q.UndoRedo(false), E.SUCCESS);
  assert.equal(Q.UndoRedo(false), E.SUCCESS);
  assert.deepEqual(codesAt(0, 1), [{ id: C.SEWING_SPEED, data: 3, subData: 0 }]);
  assert.deepEqual(codesAt(0, 2), [{ id: C.TRIM, data: 0, subData: 0 }]);

  // The program needle list carries the codes at the same positions.
  const trims = Q.FindCodes(C.TRIM);
  assert.ok(trims.some((p) => p.x === 200 && p.y === 0));
  for (const p of trims) p.delete?.();

  assert.equal(Q.DeleteCode(0, 1, C.SEWING_SPEED, 0), E.SUCCESS);
  assert.deepEqual(codesAt(0, 1), []);
  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.deepEqual(codesAt(0, 1), [{ id: C.SEWING_SPEED, data: 3, subData: 0 }]);
});

test('refused codes leave the history alone', (t) => {
  if (!withProgram(t)) return;
  const before = JSON.stringify(readOutlines());
  const cases = [
    [() => Q.SetCode(0, 0, C.TRIM, 0, 0), E.FAIL],
    [() => Q.SetCode(0, 99, C.TRIM, 0, 0), E.FAIL],
    [() => Q.SetCode(3, 1, C.TRIM, 0, 0), E.FAIL],
    [() => Q.SetCode(-1, 0, C.SEWING_SPEED, 1, 0), E.FAIL],
    [() => Q.SetCode(0, 1, 16, 0, 0), E.FAIL_INVALID_ARG],
    [() => Q.SetCode(0, 1, C.SEWING_SPEED, 40000, 0), E.FAIL_INVALID_ARG],
    [() => Q.DeleteCode(0, 1, 0, 0), E.FAIL_INVALID_ARG],
  ];
  for (const [call, rc] of cases) assert.equal(call(), rc);
  assert.equal(JSON.stringify(readOutlines()), before);
  assert.equal(Q.CanRedo(), false);
  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.equal(readOutlines().length, 0);  // straight back to the empty program
});

test('triggers accumulate by number and are deleted by number', (t) => {
  if (!withProgram(t)) return;
  assert.equal(Q.SetCode(0, 3, C.TRIGGER, 4, 1), E.SUCCESS);
  assert.equal(Q.SetCode(0, 3, C.TRIGGER, 5, 2), E.SUCCESS);
  assert.deepEqual(codesAt(0, 3).map((c) => c.subData), [1, 2]);
  assert.equal(Q.DeleteCode(0, 3, C.TRIGGER, 1), E.SUCCESS);
  assert.deepEqual(codesAt(0, 3), [{ id: C.TRIGGER, data: 5, subData: 2 }]);
});

test('needle points moved, added, deleted and divided, each undone in one step', (t) => {
  const program = withProgram(t);
  if (!program) return;
  const n = program[0].points.length;
  const FEED = Q.ENeedlePointAttr.FEED.value;

  assert.equal(Q.MoveNeedlePoints([ref(0, 2)], { x: 0, y: 50 }), E.SUCCESS);
  assert.deepEqual([readOutlines()[0].points[2].x, readOutlines()[0].points[2].y], [200, 50]);

  assert.equal(Q.AddNeedlePoint(ref(0, 2), { x: 250, y: 50 }), E.SUCCESS);
  assert.equal(readOutlines()[0].points.length, n + 1);
  assert.deepEqual(readOutlines()[0].points.map((p) => p.index), [...Array(n + 1).keys()]);
  assert.equal(Q.AddNeedlePoint(ref(0, 2), { x: 250, y: 50 }), E.FAIL_DUPLICATE_POINT);

  assert.equal(Q.ChangeNeedlePointAttr(ref(0, 3), FEED, true), E.SUCCESS);
  const changed = readOutlines()[0].points[3];
  assert.equal(changed.attr, FEED);
  assert.deepEqual(changed.codes, [{ id: C.BASTE, data: 0, subData: 0 }]);

  assert.equal(Q.DeleteNeedlePoints([ref(0, 3)]), E.SUCCESS);
  assert.equal(readOutlines()[0].points.length, n);

  assert.equal(Q.SetBackTackOnNeedlePoint(ref(0, 3), { numBackTack: 1, numBackTackStitch: 2 }), E.SUCCESS);
  assert.equal(readOutlines()[0].points.length, n + 4);
  assert.equal(Q.SetBackTackOnNeedlePoint(ref(0, 0), { numBackTack: 1, numBackTackStitch: 2 }),
    E.FAIL_IS_START_POINT);

  assert.equal(Q.DivideNeedlePoint(ref(0, 2)), E.SUCCESS);
  const parts = readOutlines();
  assert.equal(parts.length, 2);
  assert.equal(parts[0].points.length, 3);
  assert.deepEqual([parts[1].points[0].x, parts[1].points[0].y], [parts[0].points[2].x, parts[0].points[2].y]);
  assert.equal(parts[1].type, Q.EType.TYPE_VIRTUAL.value);

  // Six edits, six undo steps back to the program as it was made.
  for (let i = 0; i < 6; ++i) assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.deepEqual(readOutlines(), program);
  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.deepEqual(readOutlines(), []);
  for (let i = 0; i < 7; ++i) assert.equal(Q.UndoRedo(false), E.SUCCESS);
  assert.deepEqual(readOutlines(), parts);
});

test('the start point moves with a needle-point move and follows a deletion', (t) => {
  if (!withProgram(t)) return;
  const start = Q.GetStartPoint();
  assert.equal(Q.MoveNeedlePoints([ref(-1, 0)], { x: 10, y: 20 }), E.SUCCESS);
  assert.deepEqual(Q.GetStartPoint(), { x: start.x + 10, y: start.y + 20 });
  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.deepEqual(Q.GetStartPoint(), start);
  assert.equal(Q.DeleteNeedlePoints([ref(-1, 0), ref(0, 0)]), E.SUCCESS);
  const first = readOutlines()[0].points[0];
  assert.deepEqual(Q.GetStartPoint(), { x: first.x, y: first.y });
});
