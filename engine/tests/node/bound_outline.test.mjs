// The bound class COutline (the tests' build hands its handles out with BoundOutline): the masks
// and the sewing property it answers are the page's own copies, so releasing one frees nothing of
// the outline, and they outlive it. The tests' build stops at a free of memory malloc did not
// hand out.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Q, useQorLib, DEFAULT_INIT, testsWasmDir } from './load_module.mjs';

useQorLib(() => {}, testsWasmDir);

const RUNNING_PITCH = 9;

// A line, a stitch-data outline and the two empty outlines.
function buildProgram() {
  Q.Init(...DEFAULT_INIT);
  Q.SetForceAppendToEnd(true);
  Q.SetSewingProperty(RUNNING_PITCH, 37);
  assert.equal(Q.InputData('line', [{ x: 600, y: 0 }, { x: 1200, y: 300 }]), 0);
  Q.SetSewingProperty(RUNNING_PITCH, 40);
  assert.equal(Q.InputData('stitch', [0, 100, 200, 300, 400].map((x) => ({ x, y: 50 }))), 0);
  assert.equal(Q.AddEmptyOutlines(), 0);
}

// What the page reads of an outline, light or bound; the handles it takes are released.
function read(o) {
  const take = (handle, f) => {
    const value = f(handle);
    handle.delete();
    return value;
  };
  const needles = o.GetNeedlePoints();
  const r = {
    numStitch: o.GetNumStitch(),
    mask: take(o.GetOutlineMask(), (m) => Q.GetRectFromPointer(m)),
    needleMask: take(o.GetNeedlePointMask(), (m) => Q.GetRectFromPointer(m)),
    property: take(o.GetSewingProperty(), (p) => Array.from({ length: 17 }, (_, i) => p.Get(i))),
    needles: needles.map((p) => [p.x, p.y]),
  };
  for (const p of needles) p.delete();
  return r;
}

function programRead() {
  const outlines = Q.GetOutlines();
  const r = outlines.map(read);
  for (const o of outlines) o.delete();
  return r;
}

test('a bound outline answers what the read-out does, and released handles leave it whole', () => {
  buildProgram();
  const expected = programRead();
  assert.equal(expected.length, 4);
  assert.deepEqual(expected[0].mask, { left: 600, top: 300, right: 1200, bottom: 0 });
  assert.equal(expected[1].property[RUNNING_PITCH], 40);
  for (let round = 0; round < 100; ++round) {
    for (let i = 0; i < expected.length; ++i) {
      const o = Q.BoundOutline(i);
      // Each handle is released before the outline is read again.
      assert.deepEqual(read(o), expected[i], `outline ${i}, round ${round}`);
      assert.deepEqual(read(o), expected[i], `outline ${i}, round ${round}, again`);
      o.delete();
    }
  }
  assert.deepEqual(programRead(), expected);
  assert.equal(Q.InputData('line', [{ x: 0, y: 0 }, { x: 0, y: 400 }]), 0);
  assert.equal(Q.GetOutlines().length, 5);
});

test('mask and property handles outlive the bound outline they came from', () => {
  buildProgram();
  const o = Q.BoundOutline(0);
  const mask = o.GetOutlineMask();
  const needleMask = o.GetNeedlePointMask();
  const property = o.GetSewingProperty();
  o.delete();
  const others = [1, 2, 0].map((i) => Q.BoundOutline(i));  // the outline's memory is taken again
  assert.deepEqual(Q.GetRectFromPointer(mask), { left: 600, top: 300, right: 1200, bottom: 0 });
  assert.equal(Q.GetRectFromPointer(needleMask).right, 1200);
  assert.equal(property.Get(RUNNING_PITCH), 37);
  for (const h of [mask, needleMask, property, ...others]) h.delete();
  assert.equal(read(Q.BoundOutline(0)).property[RUNNING_PITCH], 37);
});
