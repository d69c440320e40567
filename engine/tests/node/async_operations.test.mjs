import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { Q, useQorLib, DEFAULT_INIT } from './load_module.mjs';

useQorLib();

// Two LINE entities, 10 mm apart: a program of two outlines once imported.
const LINES_DXF = ['0', 'SECTION', '2', 'ENTITIES',
  '0', 'LINE', '8', '0', '10', '0.0', '20', '0.0', '11', '20.0', '21', '0.0',
  '0', 'LINE', '8', '0', '10', '0.0', '20', '10.0', '11', '20.0', '21', '10.0',
  '0', 'ENDSEC', '0', 'EOF', ''].join('\n');

function openLines() {
  Q.FS.writeFile('tmp/target.bin', LINES_DXF);
  assert.equal(Q.OpenDxfFile('tmp/target.bin', null), 0);
}

// An enum value as the module hands it out, as a number.
const num = (v) => (typeof v === 'number' ? v : v.value);

test('sewing orders resolve from a worker thread', async () => {
  Q.Init(...DEFAULT_INIT);
  const none = await Q.GetOptimizedSewingOrdersAsync(true);
  assert.equal(none.error, Q.EErrorCode.FAIL.value);
  assert.deepEqual([none.distance, none.angle, none.overall], [[], [], []]);
  // Outlines without punch points have no entry point: only the angle strategy places them.
  Q.AddEmptyOutlines();
  const empty = await Q.GetOptimizedSewingOrdersAsync(false);
  assert.equal(empty.error, Q.EErrorCode.FAIL.value);
  assert.deepEqual(empty.distance, []);
  assert.deepEqual(empty.overall, []);
  assert.deepEqual(empty.angle.map((e) => [e.index, e.swap]), [[0, false], [1, false]]);

  // A program of two lines: one entry per outline in each order.
  Q.Init(...DEFAULT_INIT);
  openLines();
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
  openLines();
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

// ---------------------------------------------------------------- DXF through the module

// A drawing written by ezdxf: SEW lines, arc and circle, a GUIDE polyline, a rotated block
// reference whose layer-0 line joins SEW. Null when ezdxf is not at hand.
function ezdxfDrawing() {
  const script = `
import io, sys, ezdxf
doc = ezdxf.new("R2000")
doc.layers.add("SEW", color=1)
doc.layers.add("GUIDE", color=5)
blk = doc.blocks.new("MARK", base_point=(0, 0))
blk.add_line((0, 0), (10, 0), dxfattribs={"layer": "0"})
msp = doc.modelspace()
msp.add_line((0, 0), (40, 0), dxfattribs={"layer": "SEW"})
msp.add_line((40, 0), (40, 30), dxfattribs={"layer": "SEW"})
msp.add_arc((20, 30), 20, 0, 180, dxfattribs={"layer": "SEW"})
msp.add_circle((20, 15), 5, dxfattribs={"layer": "SEW"})
msp.add_lwpolyline([(-10, -10), (50, -10), (50, 60), (-10, 60)], close=True, dxfattribs={"layer": "GUIDE"})
msp.add_blockref("MARK", (60, 0), dxfattribs={"layer": "SEW", "rotation": 90})
out = io.StringIO()
doc.write(out)
sys.stdout.write(out.getvalue())
`;
  try {
    return execFileSync('/usr/bin/python3', ['-c', script], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  } catch {
    return null;
  }
}

const DRAWING = ezdxfDrawing();
const TARGET = 'tmp/target.bin';
const SELECTION = [{ name: 'SEW', asGuide: false }, { name: 'GUIDE', asGuide: true }];

function outlineSummary(outlines) {
  const out = outlines.map((o) => {
    const pp = o.GetPunchPoints();
    const np = o.GetNeedlePoints();
    const s = { subType: num(o.GetOutlineSubType()), first: [pp[0].x, pp[0].y], needles: np.length };
    for (const p of [...pp, ...np]) p.delete();
    return s;
  });
  for (const o of outlines) o.delete();
  return out;
}

test('a DXF preview from a worker: outlines, needle points and per-layer records, program untouched',
  { skip: DRAWING === null && 'no ezdxf' }, async () => {
    Q.Init(...DEFAULT_INIT);
    Q.FS.writeFile(TARGET, DRAWING);
    assert.deepEqual(Q.GetDxfLayerInfo(TARGET).map((l) => [l.name, l.colorNumber]),
      [['SEW', 1], ['GUIDE', 5], ['0', 7]]);

    const r = await Q.ExtractDxfDataAsync(TARGET, { selectedLayers: SELECTION, extractPerLayerOutlines: true });
    assert.equal(r.error, 0);
    const outlines = outlineSummary(r.outlines);
    // Sewing layer first (file order, the block's line last), then the guide layer.
    assert.equal(outlines.length, 6);
    assert.deepEqual(outlines.map((o) => o.subType), [0, 0, 0, 2, 0, 0]);
    assert.deepEqual(outlines[0].first, [0, 0]);
    assert.deepEqual(outlines[3].first, [500, 300]);  // circle: the point at angle 0
    assert.deepEqual(outlines[4].first, [1200, 0]);   // the block's line, turned about (60, 0)
    assert.ok(outlines.slice(0, 5).every((o) => o.needles > 1));
    assert.equal(outlines[5].needles, 0);              // guide
    // The program needle list holds every sewing outline's needle points (joined ends merged).
    const sewn = outlines.slice(0, 5).reduce((n, o) => n + o.needles, 0);
    assert.ok(r.needlePoints.length >= sewn - 4, `${r.needlePoints.length} of ${sewn}`);
    assert.equal(r.needlePoints[0].x, 0);
    for (const p of r.needlePoints) p.delete();
    assert.deepEqual(r.layers.map((l) => [l.name, l.outlines.length]), [['SEW', 5], ['GUIDE', 1]]);
    for (const l of r.layers) outlineSummary(l.outlines);

    const plain = await Q.ExtractDxfDataAsync(TARGET, { selectedLayers: SELECTION });
    assert.equal(plain.error, 0);
    assert.deepEqual(plain.layers, []);
    outlineSummary(plain.outlines);
    for (const p of plain.needlePoints) p.delete();

    assert.equal(Q.GetOutlines().length, 0);
    assert.equal(Q.CanUndo(), false);
    assert.equal(Q.IsDirty(), false);
  });

test('DXF failures arrive as error codes with empty arrays', { skip: DRAWING === null && 'no ezdxf' }, async () => {
  Q.Init(...DEFAULT_INIT);
  Q.FS.writeFile(TARGET, DRAWING);
  const E = Q.EErrorCode;
  const cases = [
    [{ selectedLayers: [{ name: 'NONE', asGuide: false }] }, E.FAIL_OUTLINE_MASK_OUT_OF_RANGE.value],
    [{ scaleFactor: 0 }, E.FAIL.value],
    [{ scaleFactor: 1e6 }, E.FAIL_OUTLINE_MASK_OUT_OF_RANGE.value],
  ];
  for (const [options, code] of cases) {
    const r = await Q.ExtractDxfDataAsync(TARGET, options);
    assert.equal(r.error, code, JSON.stringify(options));
    assert.deepEqual([r.outlines.length, r.needlePoints.length, r.layers.length], [0, 0, 0]);
    assert.equal((await Q.OpenDxfFileAsync(TARGET, options)).error, code);
  }
  Q.FS.writeFile(TARGET, DRAWING.slice(0, DRAWING.length / 2));
  assert.equal((await Q.OpenDxfFileAsync(TARGET, null)).error, E.FAIL.value);
  assert.equal(Q.GetOutlines().length, 0);
  assert.equal(Q.CanUndo(), false);
});

test('OpenDxfFileAsync imports on the worker; the optimiser then orders the imported program',
  { skip: DRAWING === null && 'no ezdxf' }, async () => {
    Q.Init(...DEFAULT_INIT);
    Q.FS.writeFile(TARGET, DRAWING);
    assert.equal((await Q.OpenDxfFileAsync(TARGET, { selectedLayers: SELECTION })).error, 0);
    assert.equal(Q.GetOutlines().length, 6);
    assert.equal(Q.CanUndo(), true);
    assert.equal(Q.IsDirty(), true);
    // A second import appends.
    assert.equal((await Q.OpenDxfFileAsync(TARGET, { selectedLayers: [{ name: 'GUIDE', asGuide: true }] })).error, 0);
    const outlines = Q.GetOutlines();
    assert.equal(outlines.length, 7);
    for (const o of outlines) o.delete();

    const orders = await Q.GetOptimizedSewingOrdersAsync(true);
    assert.equal(orders.error, 0);
    for (const key of ['distance', 'angle', 'overall']) {
      assert.deepEqual(orders[key].map((e) => e.index).sort((a, b) => a - b), [0, 1, 2, 3, 4, 5, 6], key);
    }
    assert.equal(Q.ApplyOptimizedSewingOrder(orders.distance), 0);
    assert.equal(Q.GetOutlines().length, 7);
  });

test('an exported DXF opens again through the worker with the program needle points',
  { skip: DRAWING === null && 'no ezdxf' }, async () => {
    Q.Init(...DEFAULT_INIT);
    Q.FS.writeFile(TARGET, DRAWING);
    assert.equal((await Q.OpenDxfFileAsync(TARGET, { selectedLayers: [{ name: 'SEW', asGuide: false }] })).error, 0);
    const needles = Q.GetNeedlePoints().map((p) => {
      const v = [p.x, p.y, num(p.GetAttr())];
      p.delete();
      return v;
    });
    assert.equal(Q.SaveDxfFile(TARGET), 0);
    const text = new TextDecoder().decode(Q.FS.readFile(TARGET));
    assert.ok(text.startsWith('0\nSECTION\n2\nHEADER\n') && text.endsWith('0\nEOF\n'));

    // Runs of the needle list, cut at every feed, as the export writes them.
    const runs = [];
    let run = [];
    for (const [x, y, attr] of needles) {
      if (attr === Q.ENeedlePointAttr.FEED.value) {
        if (run.length >= 2) runs.push(run);
        run = [];
      }
      run.push([x, y]);
    }
    if (run.length >= 2) runs.push(run);

    Q.Init(...DEFAULT_INIT);
    assert.equal((await Q.OpenDxfFileAsync(TARGET, {})).error, 0);
    const back = Q.GetOutlines().map((o) => {
      const pp = o.GetPunchPoints();
      const pts = pp.map((p) => [p.x, p.y]);
      for (const p of pp) p.delete();
      o.delete();
      return pts;
    });
    assert.deepEqual(back, runs);
  });
