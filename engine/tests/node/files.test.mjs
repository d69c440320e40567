// EMB and SEW files through the built module and its in-memory file "tmp/target.bin".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Q, useQorLib, DEFAULT_INIT } from './load_module.mjs';

const TARGET = 'tmp/target.bin';
useQorLib();

// A little-endian byte image written field by field.
class Image {
  constructor(size) {
    this.bytes = new Uint8Array(size);
    this.view = new DataView(this.bytes.buffer);
  }
  u8(at, v) { this.bytes[at] = v; return this; }
  u16(at, v) { this.view.setUint16(at, v, true); return this; }
  u32(at, v) { this.view.setUint32(at, v, true); return this; }
  f64(at, v) { this.view.setFloat64(at, v, true); return this; }
  point(at, x, y) { this.view.setInt16(at, x, true); this.view.setInt16(at + 2, y, true); return this; }
  text(at, s) { for (let i = 0; i < s.length; ++i) this.bytes[at + i] = s.charCodeAt(i); return this; }
  runHeader(at, type, count, params = {}) {
    this.u8(at, 14).u16(at + 1, 2).u8(at + 3, type).u16(at + 12, count);
    if (type === 16 || type === 32) this.u8(at + 4, 8).u8(at + 11, 8);
    for (const [offset, value] of Object.entries(params)) this.u8(at + Number(offset), value);
    return this;
  }
}

// Outline 0: an open line (0, 0) -> (100, 50) stitched in three points with a trim at the end.
// Outline 1: stitch data, two basting moves from (200, 50), reached by a stitch connection.
// Unit 0.05 mm (one file unit per engine unit, y negated); comment "Pocket", model "QVM152SX",
// end code 113, start point (0, 0).
function handMadeEmb() {
  const f = new Image(2664);
  f.u16(32, 244).u32(34, 2332).u32(38, 232).u32(50, 2332 + 232).u32(54, 100);
  f.u16(82, 244).text(84, 'Pocket').f64(184, 0.05).u16(208, 6000).u16(210, 4000).text(220, 'QVM152SX');
  f.u16(240, 0x8000).u16(242, 0x8000).u16(244, 0x8000).u16(246, 0x8000).u16(248, 113);
  f.u16(272, 1).point(274, 0, 0);
  // outline record 0: kind 1, 168 bytes, needle data 0..70, feed connection
  f.u16(2332, 1).u32(2334, 168).u32(2338, 0).u32(2342, 70).u8(2348, 1);
  const p = 2364;
  f.u16(p + 8, 8).u16(p + 10, 20).u16(p + 22, 2).point(p + 24, 0, 0).point(p + 28, 100, -50).u16(p + 32, 50);
  f.u16(p + 60, 2).u16(p + 62, 20).u16(p + 64, 10).u16(p + 66, 10).u16(p + 68, 30).u16(p + 70, 20);
  f.u16(p + 72, 1).u16(p + 74, 1).u16(p + 94, 2).u16(p + 104, 160).u16(p + 106, 20);
  f.u8(p + 117, 3).u8(p + 119, 3).u16(p + 120, 4);
  f.u8(2488, 0).u16(2489, 2).point(2491, 0, 0).point(2495, 100, -50).u8(2499, 255);
  // outline record 1: kind 4, 64 bytes, needle data 70..100, stitch connection
  f.u16(2500, 4).u32(2502, 64).u32(2506, 70).u32(2510, 30).u8(2516, 2);
  // needle data of outline 0: stitch run, TRIM code run, trim run
  let s = 2564;
  f.runHeader(s, 32, 4).u16(s + 14, 0).u16(s + 16, 0xffff).point(s + 18, 0, 0).point(s + 22, 50, -25)
    .point(s + 26, 100, -50);
  s += 30;
  f.runHeader(s, 1, 1);
  s += 18;
  f.runHeader(s, 16, 2).u16(s + 14, 0).u16(s + 16, 0x6666).point(s + 18, 100, -50);
  // needle data of outline 1: one basting feed run
  s += 22;
  f.runHeader(s, 16, 4, { 5: 1 }).u16(s + 14, 0).u16(s + 16, 0x6666).point(s + 18, 200, -50)
    .point(s + 22, 300, -50).point(s + 26, 400, -50);
  return f.bytes;
}

// Plain copies of the program read-outs; the engine objects are released.
function codesOf(point) {
  return point.GetCodes().map((c) => {
    const r = { id: c.id, data: c.data, subData: c.subData };
    c.delete();
    return r;
  });
}
function needlePointsOf(list) {
  return list.map((n) => {
    const r = { x: n.x, y: n.y, attr: n.GetAttr(), codes: codesOf(n) };
    n.delete();
    return r;
  });
}
function readProgram() {
  const outlines = Q.GetOutlines().map((o) => {
    const property = o.GetSewingProperty();
    const r = {
      type: o.GetOutlineType(),
      subType: o.GetOutlineSubType(),
      property: Array.from({ length: 17 }, (_, i) => property.Get(i)),
      punchPoints: o.GetPunchPoints().map((pp) => {
        const q = { x: pp.x, y: pp.y, attr: pp.GetAttr(), tangentX: pp.tangentX, tangentY: pp.tangentY };
        pp.delete();
        return q;
      }),
      needlePoints: needlePointsOf(o.GetNeedlePoints()),
    };
    o.delete();
    return r;
  });
  return {
    outlines,
    needleList: needlePointsOf(Q.GetNeedlePoints()),
    start: Q.GetStartPoint(),
    comment: Q.GetComment(),
    endCode: Q.GetEndCode(),
    stitches: Q.GetTotalNumStitch(),
    dirty: Q.IsDirty(),
    canUndo: Q.CanUndo(),
    canRedo: Q.CanRedo(),
  };
}

function put(bytes) {
  Q.FS.writeFile(TARGET, bytes);
}
function take() {
  return Q.FS.readFile(TARGET);
}
const E = () => Q.EErrorCode;

test('a hand-made EMB file opens with every field of its outlines', () => {
  Q.Init(...DEFAULT_INIT);
  put(handMadeEmb());
  assert.equal(Q.GetEmbModelName(TARGET), 'QVM152SX');
  assert.equal(Q.OpenEmbFile(TARGET), E().SUCCESS.value);
  const r = readProgram();
  const { STITCH, FEED } = { STITCH: Q.ENeedlePointAttr.STITCH.value, FEED: Q.ENeedlePointAttr.FEED.value };
  const TRIM = Q.ECodeId.TRIM.value;
  const BASTE = Q.ECodeId.BASTE.value;
  assert.equal(r.outlines.length, 2);
  assert.equal(r.outlines[0].type, Q.EType.TYPE_OUTLINE.value);
  assert.equal(r.outlines[0].subType, Q.ESubType.SUBTYPE_POLYLINE_OPEN.value);
  assert.deepEqual(r.outlines[0].punchPoints, [
    { x: 0, y: 0, attr: Q.EPunchPointAttr.ATTR_NONE.value, tangentX: 0, tangentY: 0 },
    { x: 100, y: 50, attr: Q.EPunchPointAttr.LINE.value, tangentX: 0, tangentY: 0 },
  ]);
  assert.deepEqual(r.outlines[0].needlePoints, [
    { x: 0, y: 0, attr: STITCH, codes: [] },
    { x: 50, y: 25, attr: STITCH, codes: [] },
    { x: 100, y: 50, attr: STITCH, codes: [{ id: TRIM, data: 0, subData: 0 }] },
  ]);
  // running, widths 20, 2 stitches, pitch 40, left/left, point priority, angle 160, pitch 40,
  // no back tack (counts dropped), clockwise, default maximum pitch, feed connection
  assert.deepEqual(r.outlines[0].property, [0, 20, 20, 2, 40, 0, 0, 0, 160, 40, 0, 0, 0, 0, 0, 254, 0]);
  assert.equal(r.outlines[1].type, Q.EType.TYPE_VIRTUAL.value);
  assert.equal(r.outlines[1].property[16], 1);
  assert.deepEqual(r.outlines[1].needlePoints, [
    { x: 200, y: 50, attr: FEED, codes: [] },
    { x: 300, y: 50, attr: FEED, codes: [{ id: BASTE, data: 0, subData: 0 }] },
    { x: 400, y: 50, attr: FEED, codes: [{ id: BASTE, data: 0, subData: 0 }] },
  ]);
  assert.deepEqual(r.start, { x: 0, y: 0 });
  assert.equal(r.comment, 'Pocket');
  assert.equal(r.endCode, 113);
  assert.equal(r.dirty, false);
  assert.equal(r.stitches, 5);
});

test('EMB save writes the image into the file system and opens again unchanged', () => {
  Q.Init(...DEFAULT_INIT);
  put(handMadeEmb());
  assert.equal(Q.OpenEmbFile(TARGET), E().SUCCESS.value);
  const before = readProgram();
  assert.equal(Q.SaveEmbFile(TARGET, 'QVM152SX-LONG'), E().SUCCESS.value);
  const bytes = take();
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  assert.equal(bytes.length, 2664);
  assert.equal(view.getUint16(32, true), 244);
  assert.equal(view.getUint32(38, true) + view.getUint32(54, true) + 2332, bytes.length);
  // a 6000 x 4000 area selects 0.0125 mm: four file units per engine unit
  assert.equal(view.getFloat64(184, true), 0.0125);
  assert.equal(view.getUint16(208, true), 24000);
  assert.equal(view.getUint16(210, true), 16000);
  assert.equal(new TextDecoder().decode(bytes.subarray(220, 230)), 'QVM152SX-L');
  assert.equal(view.getUint16(248, true), 113);
  assert.equal(view.getInt16(2564 + 22, true), 200);   // second needle point, x
  assert.equal(view.getInt16(2564 + 24, true), -100);  // and y, negated
  assert.ok(!Q.FS.readdir('tmp').includes('target.bin.part'));
  assert.equal(Q.GetEmbModelName(TARGET), 'QVM152SX-L');
  // the file that the save replaced does not come back once the saved one is removed
  Q.FS.unlink(TARGET);
  assert.equal(Q.OpenEmbFile(TARGET), E().FAIL.value);

  Q.Init(...DEFAULT_INIT);
  put(bytes);
  assert.equal(Q.OpenEmbFile(TARGET), E().SUCCESS.value);
  assert.deepEqual(readProgram(), before);
});

test('SEW save and open keep the flat needle list', () => {
  Q.Init(...DEFAULT_INIT);
  put(handMadeEmb());
  assert.equal(Q.OpenEmbFile(TARGET), E().SUCCESS.value);
  const before = readProgram();
  assert.equal(Q.SaveSewFile(TARGET), E().SUCCESS.value);
  const bytes = take();
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  assert.deepEqual(Array.from(bytes.subarray(0, 8)), [0x51, 0x54, 0x56, 0, 0x23, 0x13, 0, 200]);
  // block 4 (stitch records) after blocks 2 and 3
  assert.equal(view.getUint16(66, false), 0xcd0c);
  assert.equal(view.getUint16(72, false), 4);
  assert.equal(bytes.length, 190 + view.getUint32(68, false));
  assert.equal(new TextDecoder().decode(bytes.subarray(114, 120)), 'Pocket');

  Q.Init(...DEFAULT_INIT);
  put(bytes);
  assert.equal(Q.OpenSewFile(TARGET), E().SUCCESS.value);
  const after = readProgram();
  assert.deepEqual(after.needleList, before.needleList);
  assert.equal(after.comment, 'Pocket');
  assert.equal(after.endCode, 113);
  assert.equal(after.dirty, false);
  // stitches up to the basting moves, then the basting moves
  assert.deepEqual(after.outlines.map((o) => [o.type, o.needlePoints.length]), [[1, 4], [1, 3]]);

  assert.equal(Q.AppendSewFile(TARGET, true), E().SUCCESS.value);
  const appended = readProgram();
  assert.equal(appended.outlines.length, 4);
  assert.deepEqual(appended.outlines[2].needlePoints[0].codes,
    [{ id: Q.ECodeId.SPLIT.value, data: Q.ESplit.NEEDLE_UP.value, subData: 0 }]);
  assert.equal(appended.dirty, true);
});

test('malformed or missing files answer FAIL and leave the program as it was', () => {
  Q.Init(...DEFAULT_INIT);
  put(handMadeEmb());
  assert.equal(Q.OpenEmbFile(TARGET), E().SUCCESS.value);
  Q.SetComment('kept');
  const before = readProgram();
  const emb = handMadeEmb();
  const countPastEnd = emb.slice();
  new DataView(countPastEnd.buffer).setUint16(2564 + 12, 40, true);
  const cases = [
    ['EMB cut by one byte', emb.slice(0, emb.length - 1), 'OpenEmbFile'],
    ['EMB headers cut', emb.slice(0, 2000), 'AppendEmbFile'],
    ['EMB run count past its data', countPastEnd, 'OpenEmbFile'],
    ['EMB version 229', (() => { const b = emb.slice(); b[32] = 229; b[33] = 0; return b; })(), 'AppendEmbFile'],
    ['empty file', new Uint8Array(0), 'OpenSewFile'],
    ['EMB bytes as SEW', emb, 'OpenSewFile'],
    ['SEW larger than the machine allows', new Uint8Array(81921), 'AppendSewFile'],
  ];
  for (const [name, bytes, fn] of cases) {
    put(bytes);
    const rc = fn.startsWith('Append') ? Q[fn](TARGET, false) : Q[fn](TARGET);
    assert.equal(rc, E().FAIL.value, name);
    assert.deepEqual(readProgram(), before, name);
  }
  Q.FS.unlink(TARGET);
  assert.equal(Q.OpenEmbFile(TARGET), E().FAIL.value);
  assert.equal(Q.OpenSewFile(TARGET), E().FAIL.value);
  assert.equal(Q.GetEmbModelName(TARGET), '');
  assert.deepEqual(readProgram(), before);
});

test('saving nothing answers the failure and writes nothing', () => {
  Q.Init(...DEFAULT_INIT);
  put(new Uint8Array([1, 2, 3]));
  assert.equal(Q.SaveSewFile(TARGET), E().FAIL_NO_STITCH.value);
  assert.equal(Q.SaveEmbFile(TARGET, 'M'), E().FAIL.value);
  assert.equal(Q.AddEmptyOutlines(), E().SUCCESS.value);
  assert.equal(Q.SaveSewFile(TARGET), E().FAIL_NO_STITCH.value);
  assert.equal(Q.SaveEmbFile(TARGET, 'M'), E().FAIL.value);  // outlines without punch points
  assert.deepEqual(Array.from(take()), [1, 2, 3]);
});
