import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { loadQorLib, DEFAULT_INIT } from './load_module.mjs';

let Q;
before(async () => {
  Q = await loadQorLib();
});
after(() => {
  Q.Deinit();
  setImmediate(() => process.exit(0));
});

test('sewing orders resolve from a worker thread', async () => {
  Q.Init(...DEFAULT_INIT);
  const none = await Q.GetOptimizedSewingOrdersAsync(true);
  assert.equal(none.error, Q.EErrorCode.FAIL.value);
  assert.deepEqual([none.distance, none.angle, none.overall], [[], [], []]);
  // Outlines without punch points have no entry point: only the angle strategy places them.
  Q.AddEmptyOutlines();
  const result = await Q.GetOptimizedSewingOrdersAsync(false);
  assert.equal(result.error, Q.EErrorCode.FAIL.value);
  assert.deepEqual(result.distance, []);
  assert.deepEqual(result.overall, []);
  assert.deepEqual(result.angle.map((e) => [e.index, e.swap]), [[0, false], [1, false]]);
});

test('each call takes the next id and resolves independently', async () => {
  Q.Init(...DEFAULT_INIT);
  const before = Object.keys(Q._qorResolveFunctions ?? {}).length;
  const a = Q.ExtractDxfDataAsync('tmp/none-a.dxf', { extractPerLayerOutlines: false });
  const b = Q.ExtractDxfDataAsync('tmp/none-b.dxf', undefined);
  const ids = Object.keys(Q._qorResolveFunctions).map(Number).sort((x, y) => x - y);
  assert.equal(ids.length, before + 2);
  assert.equal(ids[ids.length - 1], ids[ids.length - 2] + 1);
  const [ra, rb] = await Promise.all([a, b]);
  for (const r of [ra, rb]) {
    assert.notEqual(r.error, 0);
    assert.deepEqual(r.layers, []);
    assert.deepEqual(r.needlePoints, []);
  }
  assert.equal(Object.keys(Q._qorResolveFunctions).length, before);
  assert.equal(Q.CanUndo(), false);
  assert.equal(Q.IsDirty(), false);
});

test('a task whose resolve function is gone frees itself without calling anything', async () => {
  Q.Init(...DEFAULT_INIT);
  Q.AddEmptyOutlines();
  const pending = Q.GetOptimizedSewingOrdersAsync(false);
  delete Q._qorResolveFunctions;
  let settled = false;
  pending.then(() => { settled = true; });
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.equal(settled, false);
  // The registry is made again by the next call.
  const next = await Q.GetOptimizedSewingOrdersAsync(false);
  assert.equal(next.angle.length, 2);
});

test('a type error in the DXF options rejects before a task is made', () => {
  Q.Init(...DEFAULT_INIT);
  assert.throws(() => Q.ExtractDxfDataAsync('tmp/a.dxf', { unit: 'mm' }), TypeError);
  assert.throws(() => Q.OpenDxfFile('tmp/a.dxf', { selectedLayers: [{ name: 5, asGuide: true }] }), TypeError);
});
