// The benchmark programs of the Node benchmarks, entered through the module shape by shape with
// InputData as a user enters them (the same shapes, properties and places as the native
// benchmarks in engine/bench/).

// Sewing-property indices and values, as the engine numbers them.
const SEWING_DATA_TYPE = 0;
const ZIGZAG_WIDTH_LEFT = 1;
const ZIGZAG_WIDTH_RIGHT = 2;
const BACKTACK_ENTRY_MODE = 10;
const BACKTACK_EXIT_MODE = 12;
const ROTATE_DIRECTION = 14;
const RUNNING = 0;
const ZIGZAG_N = 2;
const V_BACK = 1;
const BACKTACK_NONE = 0;
const CLOCKWISE = 0;
const COUNTERCLOCKWISE = 1;

// Outline i: six rectangles, four circles, four curves, three zigzag lines and three ellipses in
// every twenty, 40 to a row, 3,000 units (15 cm) apart; about 100 needle points each.
export function kindOf(i) {
  const r = i % 20;
  return r < 6 ? 0 : r < 10 ? 1 : r < 14 ? 2 : r < 17 ? 3 : 4;
}

export function shape(i) {
  const x = (i % 40) * 3000;
  const y = Math.floor(i / 40) * 3000;
  const p = (px, py) => ({ x: px, y: py });
  switch (kindOf(i)) {
    case 0: return ['rectangle', [p(x, y), p(x + 1200, y), p(x + 600, y + 780)]];
    case 1: return ['circle-radius', [p(x, y), p(x + 637, y)]];
    case 2:
      return ['curve', [p(x, y), p(x + 700, y + 300), p(x + 1400, y), p(x + 2100, y + 300), p(x + 2800, y),
        p(x + 2800, y + 900)]];
    case 3: return ['line', [p(x, y), p(x + 2000, y)]];
    default: return ['ellipse', [p(x - 800, y), p(x + 800, y), p(x, y + 480)]];
  }
}

// Init with a sewing area and stitch limit that hold `outlines` outlines of the layout above.
export function initFor(Q, outlines) {
  const rows = Math.ceil(outlines / 40);
  // Sewing area left, top, right, bottom: 40 columns wide, as many rows high as needed.
  Q.Init(0, -5000, rows * 3000 + 5000, 125000, -5000, false, 0, 0, 0, 0, Math.max(400000, outlines * 150), 400, 127,
    1 << 26);
  Q.SetForceAppendToEnd(true);
}

// Sets the properties of outline i and enters it; throws on a failure.
export function enterOutline(Q, i) {
  const kind = kindOf(i);
  Q.SetSewingProperty(SEWING_DATA_TYPE, kind === 3 ? ZIGZAG_N : RUNNING);
  Q.SetSewingProperty(ZIGZAG_WIDTH_LEFT, 30);
  Q.SetSewingProperty(ZIGZAG_WIDTH_RIGHT, 30);
  Q.SetSewingProperty(BACKTACK_ENTRY_MODE, kind === 0 ? V_BACK : BACKTACK_NONE);
  Q.SetSewingProperty(BACKTACK_EXIT_MODE, kind === 0 ? V_BACK : BACKTACK_NONE);
  Q.SetSewingProperty(ROTATE_DIRECTION, kind === 4 ? COUNTERCLOCKWISE : CLOCKWISE);
  const [type, points] = shape(i);
  const rc = Q.InputData(type, points);
  if (rc !== 0) throw new Error(`InputData ${type} for outline ${i} answered ${rc}`);
}

// A fresh program of n outlines.
export function enterProgram(Q, n) {
  initFor(Q, n);
  for (let i = 0; i < n; ++i) enterOutline(Q, i);
}
