// Outline editing through the module as the page uses it: copy, rotate, mirror and concatenate
// outlines, then step back through the history, checking every step through the read-outs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Q, useQorLib, DEFAULT_INIT } from './load_module.mjs';

useQorLib();

const E = () => Q.EErrorCode;

// Plain records of the outlines; every engine copy is released.
function readOutlines() {
  const outlines = Q.GetOutlines();
  const records = outlines.map((o) => {
    const punch = o.GetPunchPoints();
    const needles = o.GetNeedlePoints();
    const record = {
      type: o.GetOutlineType(),
      subType: o.GetOutlineSubType(),
      connection: o.GetSewingProperty().Get(16),
      punch: punch.map((p) => ({ x: p.x, y: p.y, attr: p.GetAttr() })),
      needles: needles.map((p) => ({ x: p.x, y: p.y })),
    };
    for (const p of punch) p.delete();
    for (const p of needles) p.delete();
    return record;
  });
  for (const o of outlines) o.delete();
  return records;
}

const xy = (points) => points.map((p) => ({ x: p.x, y: p.y }));
// Quarter turn counter-clockwise about c, and reflection in the x axis: exact on the integer grid.
const turn = (p, c) => ({ x: c.x - (p.y - c.y), y: c.y + (p.x - c.x) });
const reflect = (p) => ({ x: p.x, y: -p.y });
const shift = (p, v) => ({ x: p.x + v.x, y: p.y + v.y });

const LINE_A = [{ x: 0, y: 0 }, { x: 400, y: 0 }, { x: 400, y: 200 }];
const LINE_B = [{ x: 400, y: 200 }, { x: 800, y: 200 }, { x: 800, y: 400 }];

test('copy, rotate, mirror, concatenate and undo through the read-outs', () => {
  Q.Init(...DEFAULT_INIT);
  Q.SetForceAppendToEnd(true);
  assert.equal(Q.InputData('line', LINE_A), E().SUCCESS.value);
  assert.equal(Q.InputData('line', LINE_B), E().SUCCESS.value);
  const drawn = readOutlines();
  assert.equal(drawn.length, 2);
  const a = drawn.findIndex((o) => o.punch[0].x === 0 && o.punch[0].y === 0);
  const b = 1 - a;
  assert.deepEqual(xy(drawn[a].punch), LINE_A);
  assert.deepEqual(xy(drawn[b].punch), LINE_B);
  const history = [drawn];

  // Copy of A, appended at the end, moved by the vector.
  const v = { x: 0, y: -600 };
  assert.equal(Q.CopyOutlines([a], v), E().SUCCESS.value);
  let now = readOutlines();
  assert.equal(now.length, 3);
  assert.deepEqual(now.slice(0, 2), drawn);
  assert.deepEqual(xy(now[2].punch), LINE_A.map((p) => shift(p, v)));
  assert.deepEqual(now[2].needles, drawn[a].needles.map((p) => shift(p, v)));
  history.push(now);

  // A quarter turn of the copy about its start point: the needle points are turned, not regenerated.
  const c = { x: 0, y: -600 };
  assert.equal(Q.RotateOutlines([2], 8, c, 90), E().SUCCESS.value);
  now = readOutlines();
  assert.deepEqual(xy(now[2].punch), [{ x: 0, y: -600 }, { x: 0, y: -200 }, { x: -200, y: -200 }]);
  assert.deepEqual(now[2].needles, history[1][2].needles.map((p) => turn(p, c)));
  assert.deepEqual(now.slice(0, 2), drawn);
  history.push(now);

  // Rotating by 0 degrees does nothing and adds no history entry.
  assert.equal(Q.RotateOutlines([2], 8, c, 0), E().DONE_NOTHING.value);
  assert.equal(Q.UndoRedo(true), E().DONE_NOTHING.value);  // the pending selection refuses once
  assert.deepEqual(readOutlines(), now);

  // A mirrored copy in the x axis, appended.
  assert.equal(Q.MirrorCopyOutlines([2], 0, undefined, undefined), E().SUCCESS.value);
  now = readOutlines();
  assert.equal(now.length, 4);
  assert.deepEqual(xy(now[3].punch), xy(history[2][2].punch).map(reflect));
  assert.deepEqual(now[3].needles, history[2][2].needles.map(reflect));
  assert.deepEqual(now.slice(0, 3), history[2]);
  history.push(now);

  // A and B share (400, 200): joined into one open polyline with that point once, in A's place.
  assert.equal(Q.ConcatOutlines([b, a]), E().SUCCESS.value);
  now = readOutlines();
  assert.equal(now.length, 3);
  const joined = now[Math.min(a, b)];
  assert.deepEqual(xy(joined.punch), [...LINE_A, ...LINE_B.slice(1)]);
  assert.equal(joined.subType, Q.ESubType.SUBTYPE_POLYLINE_OPEN.value);
  assert.ok(joined.needles.length >= 2);
  assert.deepEqual(joined.needles[0], { x: 0, y: 0 });
  assert.deepEqual(joined.needles[joined.needles.length - 1], { x: 800, y: 400 });
  assert.deepEqual(now.slice(1), history[3].slice(2));
  const concatenated = now;

  // Back through the history, one operation per step.
  for (let i = history.length - 1; i >= 0; i--) {
    assert.equal(Q.UndoRedo(true), E().SUCCESS.value, `undo to step ${i}`);
    assert.deepEqual(readOutlines(), history[i], `step ${i}`);
  }
  assert.equal(Q.UndoRedo(false), E().SUCCESS.value);
  assert.deepEqual(readOutlines(), history[1]);
  for (let i = 0; i < 3; i++) assert.equal(Q.UndoRedo(false), E().SUCCESS.value);
  assert.deepEqual(readOutlines(), concatenated);
  assert.equal(Q.CanRedo(), false);
  Q.Deinit();
});

test('outline functions on empty outlines: what needs points fails and commits nothing', () => {
  Q.Init(...DEFAULT_INIT);
  assert.equal(Q.AddEmptyOutlines(), E().SUCCESS.value);
  assert.equal(readOutlines().length, 2);

  assert.equal(Q.CopyOutlines([1, 0, 1, 7], { x: 10, y: 10 }), E().SUCCESS.value);
  assert.equal(readOutlines().length, 4);
  assert.equal(Q.ChangeConnection([3], 2), E().SUCCESS.value);
  assert.deepEqual(readOutlines().map((o) => o.connection), [0, 0, 0, 2]);
  assert.equal(Q.SortOutlines([3], 2), E().SUCCESS.value);
  assert.deepEqual(readOutlines().map((o) => o.connection), [2, 0, 0, 0]);
  const before = readOutlines();

  // Rotation and mirroring recompute the outline mask, which an outline without points lacks.
  assert.equal(Q.RotateOutlines([0], 0, { x: 0, y: 0 }, 45), E().FAIL.value);
  assert.equal(Q.MirrorMoveOutlines([0], 1, undefined, undefined), E().FAIL.value);
  assert.equal(Q.SwapOutlines([1]), E().FAIL_NO_AVAILABLE_POINT.value);
  assert.ok(Q.ConcatOutlines([0, 1]) >= E().FAIL.value);
  assert.equal(Q.SortOutlines([1], 4), E().FAIL_INVALID_ARG.value);
  assert.equal(Q.BatchMoveOutlines([0, 1], [{ x: 1, y: 1 }]), E().FAIL_INVALID_ARG.value);
  assert.throws(() => Q.MoveOutlines([0], { x: 1 }), TypeError);
  assert.deepEqual(readOutlines(), before);

  // Cut and paste through the clipboard, then the history back to the two empty outlines.
  assert.equal(Q.CutOutlines([0]), E().SUCCESS.value);
  assert.deepEqual(readOutlines().map((o) => o.connection), [0, 0, 0]);
  assert.equal(Q.PasteOutlines({ x: 0, y: 0 }), E().SUCCESS.value);
  assert.equal(Q.PasteOutlines({ x: 5, y: 5 }), E().SUCCESS.value);
  assert.deepEqual(readOutlines().map((o) => o.connection), [0, 0, 0, 2, 2]);
  for (const count of [4, 3, 4, 4, 4, 2]) {
    assert.equal(Q.UndoRedo(true), E().SUCCESS.value);
    assert.equal(readOutlines().length, count);
  }
  Q.Deinit();
});
