// The editor's read-back of a whole program, as the page makes it after every operation, and the
// page's own cost of making the same records from flat arrays: the two sides of the read-back
// figure. Runs in Node and, unchanged, in Chromium.

const FEED = 2;

function codeRecords(p) {
  const codes = p.GetCodes();
  const out = new Array(codes.length);
  for (let k = 0; k < codes.length; ++k) {
    const c = codes[k];
    out[k] = { id: c.id, data: c.data, subData: c.subData };
    c.delete();
  }
  return out;
}

function needleRecords(list) {
  const out = new Array(list.length);
  for (let i = 0; i < list.length; ++i) {
    const p = list[i];
    const attr = p.GetAttr();
    out[i] = {
      needlePointIndex: p.GetNeedlePointIndex(), outlineIndex: p.GetOutlineIndex(), x: p.x, y: p.y, attr,
      isFeed: attr === FEED, codes: codeRecords(p),
    };
    p.delete();
  }
  return out;
}

// GetNeedlePoints with each point's attribute, indices and codes, then GetOutlines with each
// outline's punch points, needle points and mask; every object the module hands over released.
export function readBack(Q) {
  const needlePoints = needleRecords(Q.GetNeedlePoints());
  const bound = Q.GetOutlines();
  const outlines = new Array(bound.length);
  const punchPoints = [];
  for (let i = 0; i < bound.length; ++i) {
    const o = bound[i];
    const numStitch = o.GetNumStitch();
    const pp = o.GetPunchPoints();
    const punch = new Array(pp.length);
    for (let k = 0; k < pp.length; ++k) {
      const p = pp[k];
      punch[k] = {
        outlineIndex: i, punchPointIndex: k, x: p.x, y: p.y, attr: p.GetAttr(), tangentX: p.tangentX,
        tangentY: p.tangentY, isStart: k === 0, isEnd: k === pp.length - 1,
      };
      punchPoints.push(punch[k]);
      p.delete();
    }
    const needles = needleRecords(o.GetNeedlePoints());
    const mask = Q.GetRectFromPointer(needles.length > 0 ? o.GetNeedlePointMask() : o.GetOutlineMask());
    outlines[i] = {
      index: i, numStitch, mask, needlePoints: needles, punchPoints: punch, isGuide: needles.length === 0,
      subType: o.GetOutlineSubType(),
    };
    o.delete();
  }
  return { outlines, needlePoints, punchPoints };
}

// The same content as flat arrays of ints: what the page would have if it made its records from
// flat arrays itself. Built once, outside the timing.
export function flatten(back) {
  const needles = (list) => {
    const n = new Int32Array(list.length * 6);
    const codes = [];
    list.forEach((p, i) => {
      n.set([p.x, p.y, p.attr, p.outlineIndex, p.needlePointIndex, p.codes.length], i * 6);
      for (const c of p.codes) codes.push(c.id, c.data, c.subData);
    });
    return { n, c: Int32Array.from(codes) };
  };
  return {
    needles: needles(back.needlePoints),
    outlines: back.outlines.map((o) => {
      const p = new Int32Array(o.punchPoints.length * 5);
      o.punchPoints.forEach((q, k) => p.set([q.x, q.y, q.attr, q.tangentX, q.tangentY], k * 5));
      return {
        head: Int32Array.from([o.numStitch, o.mask.left, o.mask.top, o.mask.right, o.mask.bottom, o.subType]),
        p, needles: needles(o.needlePoints),
      };
    }),
  };
}

function needleRecordsFromFlat({ n, c }) {
  const count = n.length / 6;
  const out = new Array(count);
  let code = 0;
  for (let i = 0, j = 0; i < count; ++i, j += 6) {
    const m = n[j + 5];
    const codes = new Array(m);
    for (let k = 0; k < m; ++k, code += 3) codes[k] = { id: c[code], data: c[code + 1], subData: c[code + 2] };
    const attr = n[j + 2];
    out[i] = { needlePointIndex: n[j + 4], outlineIndex: n[j + 3], x: n[j], y: n[j + 1], attr, isFeed: attr === FEED, codes };
  }
  return out;
}

// The page's own cost: the same records, made from the flat arrays.
export function recordsFromFlat(flat) {
  const needlePoints = needleRecordsFromFlat(flat.needles);
  const outlines = new Array(flat.outlines.length);
  const punchPoints = [];
  for (let i = 0; i < outlines.length; ++i) {
    const f = flat.outlines[i];
    const count = f.p.length / 5;
    const punch = new Array(count);
    for (let k = 0, j = 0; k < count; ++k, j += 5) {
      punch[k] = {
        outlineIndex: i, punchPointIndex: k, x: f.p[j], y: f.p[j + 1], attr: f.p[j + 2], tangentX: f.p[j + 3],
        tangentY: f.p[j + 4], isStart: k === 0, isEnd: k === count - 1,
      };
      punchPoints.push(punch[k]);
    }
    const needles = needleRecordsFromFlat(f.needles);
    const h = f.head;
    outlines[i] = {
      index: i, numStitch: h[0], mask: { left: h[1], top: h[2], right: h[3], bottom: h[4] }, needlePoints: needles,
      punchPoints: punch, isGuide: needles.length === 0, subType: h[5],
    };
  }
  return { outlines, needlePoints, punchPoints };
}

// Both sides, alternating, `runs` times each after a warm-up; times in milliseconds.
export function measureReadBack(Q, runs, now) {
  const first = readBack(Q);
  const flat = flatten(first);
  const engine = [];
  const page = [];
  for (let r = 0; r < 3; ++r) {
    readBack(Q);
    recordsFromFlat(flat);
  }
  let keep = 0;
  for (let r = 0; r < runs; ++r) {
    let t = now();
    keep += readBack(Q).needlePoints.length;
    engine.push(now() - t);
    t = now();
    keep += recordsFromFlat(flat).needlePoints.length;
    page.push(now() - t);
  }
  return {
    engine, page, needlePoints: first.needlePoints.length, outlines: first.outlines.length,
    outlineNeedlePoints: first.outlines.reduce((s, o) => s + o.needlePoints.length, 0),
    punchPoints: first.punchPoints.length, keep,
  };
}
