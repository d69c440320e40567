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

test('sewing orders resolve from a worker thread with one entry per outline', async () => {
  Q.Init(...DEFAULT_INIT);
  assert.equal((await Q.GetOptimizedSewingOrdersAsync(true)).error, Q.EErrorCode.FAIL.value);
  Q.AddEmptyOutlines();
  const result = await Q.GetOptimizedSewingOrdersAsync(false);
  assert.equal(result.error, 0);
  for (const key of ['distance', 'angle', 'overall']) {
    assert.equal(result[key].length, 2, key);
    assert.deepEqual(result[key].map((e) => e.index).sort(), [0, 1]);
    assert.equal(typeof result[key][0].swap, 'boolean');
  }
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
  assert.equal(next.error, 0);
});

test('a type error in the DXF options rejects before a task is made', () => {
  Q.Init(...DEFAULT_INIT);
  assert.throws(() => Q.ExtractDxfDataAsync('tmp/a.dxf', { unit: 'mm' }), TypeError);
  assert.throws(() => Q.OpenDxfFile('tmp/a.dxf', { selectedLayers: [{ name: 5, asGuide: true }] }), TypeError);
});
