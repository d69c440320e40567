// One program as the page builds it: shapes drawn with InputData, machine codes set on their
// needle points, undo and redo, everything read back through the module.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Q, useQorLib, enumValues, DEFAULT_INIT } from './load_module.mjs';

let E;
let C;
useQorLib(() => {
  E = enumValues(Q.EErrorCode);
  C = enumValues(Q.ECodeId);
});

function readOutlines() {
  const outlines = Q.GetOutlines();
  const result = outlines.map((o) => {
    const punch = o.GetPunchPoints();
    const needles = o.GetNeedlePoints();
    const record = {
      subType: o.GetOutlineSubType(),
      punch: punch.map((p) => ({ x: p.x, y: p.y, attr: p.GetAttr() })),
      needles: needles.map((p) => {
        const codes = p.GetCodes();
        const r = { x: p.x, y: p.y, attr: p.GetAttr(), codes: codes.map((c) => ({ id: c.id, data: c.data })) };
        for (const c of codes) c.delete();
        return r;
      }),
    };
    for (const p of punch) p.delete();
    for (const p of needles) p.delete();
    return record;
  });
  for (const o of outlines) o.delete();
  return result;
}

const SQUARE = [{ x: 0, y: 0 }, { x: 600, y: 0 }, { x: 600, y: 600 }, { x: 0, y: 600 }, { x: 0, y: 0 }];
const CURVE = [{ x: 1000, y: 0 }, { x: 1300, y: 300 }, { x: 1600, y: 0 }];

test('draw, set codes, undo and redo', () => {
  Q.Init(...DEFAULT_INIT);
  Q.SetForceAppendToEnd(true);
  assert.equal(Q.InputData('line', SQUARE), E.SUCCESS);
  assert.equal(Q.InputData('curve', CURVE), E.SUCCESS);
  const drawn = readOutlines();
  assert.equal(drawn.length, 2);
  assert.deepEqual(drawn[0].punch.map(({ x, y }) => ({ x, y })), SQUARE);
  assert.deepEqual(drawn[1].punch.map((p) => p.attr), [0, 2, 2]);
  for (const o of drawn) {
    assert.ok(o.needles.length > 4);
    for (const p of o.needles) assert.deepEqual(p.codes, []);
    for (let i = 1; i < o.needles.length; i++) {
      const a = o.needles[i - 1];
      const b = o.needles[i];
      assert.ok(Math.abs(b.x - a.x) <= DEFAULT_INIT[11] && Math.abs(b.y - a.y) <= DEFAULT_INIT[11]);
    }
  }
  const lastOfSquare = drawn[0].needles.length - 1;

  assert.equal(Q.SetCode(0, lastOfSquare, C.TRIM, 0, 0), E.SUCCESS);
  assert.equal(Q.SetCode(1, 1, C.SEWING_SPEED, 5, 0), E.SUCCESS);
  const coded = readOutlines();
  assert.deepEqual(coded[0].needles[lastOfSquare].codes, [{ id: C.TRIM, data: 0 }]);
  assert.deepEqual(coded[1].needles[1].codes, [{ id: C.SEWING_SPEED, data: 5 }]);
  // Only the codes changed.
  const positions = (list) => list.map((o) => o.needles.map(({ x, y, attr }) => ({ x, y, attr })));
  assert.deepEqual(positions(coded), positions(drawn));
  assert.deepEqual(Q.FindCodes(C.TRIM).length >= 1, true);

  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.deepEqual(readOutlines()[1].needles[1].codes, []);
  assert.deepEqual(readOutlines()[0].needles[lastOfSquare].codes, [{ id: C.TRIM, data: 0 }]);
  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.deepEqual(readOutlines(), drawn);
  assert.equal(Q.UndoRedo(false), E.SUCCESS);
  assert.equal(Q.UndoRedo(false), E.SUCCESS);
  assert.deepEqual(readOutlines(), coded);
  assert.equal(Q.UndoRedo(false), E.FAIL_CANNOT_UNDO_REDO);

  // Undo as far as the empty program, then redo everything.
  let steps = 0;
  while (Q.CanUndo()) {
    assert.equal(Q.UndoRedo(true), E.SUCCESS);
    steps += 1;
  }
  assert.equal(steps, 4);
  assert.deepEqual(readOutlines(), []);
  for (let i = 0; i < steps; i++) assert.equal(Q.UndoRedo(false), E.SUCCESS);
  assert.deepEqual(readOutlines(), coded);

  // The program survives the native file: saved, then opened into a fresh editor.
  assert.equal(Q.SaveEmbFile('tmp/target.bin', 'QVM152SX'), E.SUCCESS);
  assert.equal(Q.GetEmbModelName('tmp/target.bin'), 'QVM152SX');
  Q.Init(...DEFAULT_INIT);
  assert.equal(Q.OpenEmbFile('tmp/target.bin'), E.SUCCESS);
  assert.deepEqual(readOutlines(), coded);
});

test('punch-point edits regenerate the stitches and keep the codes by position', () => {
  Q.Init(...DEFAULT_INIT);
  Q.SetForceAppendToEnd(true);
  assert.equal(Q.InputData('line', [{ x: 0, y: 0 }, { x: 800, y: 0 }, { x: 800, y: 800 }]), E.SUCCESS);
  const before = readOutlines()[0];
  const last = before.needles.length - 1;
  assert.equal(Q.SetCode(0, last, C.TRIM, 0, 0), E.SUCCESS);
  assert.equal(Q.MovePunchPoints([{ outlineIndex: 0, pointIndex: 2 }], { x: 0, y: 400 }), E.SUCCESS);
  const moved = readOutlines()[0];
  assert.deepEqual(moved.punch.map(({ x, y }) => ({ x, y })), [{ x: 0, y: 0 }, { x: 800, y: 0 }, { x: 800, y: 1200 }]);
  assert.deepEqual(moved.needles.at(-1), { x: 800, y: 1200, attr: moved.needles.at(-1).attr, codes: [{ id: C.TRIM, data: 0 }] });
  assert.ok(moved.needles.length > before.needles.length);
  assert.equal(Q.AddPunchPoint({ outlineIndex: 0, pointIndex: 0 }), E.SUCCESS);
  assert.deepEqual(readOutlines()[0].punch[1], { x: 400, y: 0, attr: 1 });
  assert.equal(Q.DividePunchPoint({ outlineIndex: 0, pointIndex: 2 }), E.SUCCESS);
  assert.equal(readOutlines().length, 2);
  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.equal(Q.UndoRedo(true), E.SUCCESS);
  assert.deepEqual(readOutlines()[0], moved);
});
