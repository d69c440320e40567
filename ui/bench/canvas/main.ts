// The canvas benchmark page: a CanvasManager over a synthetic program, driven by bench/canvas.bench.ts.
import { CanvasManager } from '@/canvas/CanvasManager';
import { defaultViewSettings } from '@/state/editorChannels';
import { defaultSettings } from '@/state/settings';
import { AREA, makeProgram, type Program } from './program';

const settings = defaultSettings();
const params = new URLSearchParams(location.search);
const dark = params.get('dark') === '1';
const manager = new CanvasManager({ settings, darkMode: dark });
const view = defaultViewSettings();
// The display mode as the editor applies it: "edit-outline" (default) or "edit-needle-point".
const mode = params.get('mode') ?? 'edit-outline';
const needleMode = mode === 'edit-needle-point';
view.needlePoint.visible = needleMode;
view.codeIndicator.visible = needleMode;
view.punchPoint.visible = false;
view.outlineMask.visible = !needleMode;
view.marker.visible = !needleMode;
view.backTack.visible = !needleMode;
view.sequence.visible = !needleMode && params.get('sequence') !== '0';
// Masks of unselected outlines are drawn with alpha 0 (the outline controller); "all" draws them all.
const masksShown = params.get('masks') === 'all';
let program: Program | null = null;

/** Builds every program layer as the editor does after a read-back; returns the time in ms. */
const parts: Record<string, number[]> = {};
function timed(name: string, f: () => void): void {
  const t = performance.now();
  f();
  (parts[name] ??= []).push(performance.now() - t);
}

function buildAll(): number {
  const p = program!;
  const t0 = performance.now();
  const m = manager;
  timed('destroy', () => m.destroy());
  timed('feeds', () => m.buildFeedLines(p.feeds, view));
  timed('stitches', () => m.buildStitchLines(p.stitches, view));
  timed('needlePoints', () => m.buildNeedlePoints(view, p.needlePoints, false));
  timed('markers', () => m.buildStartEndPoints(p.starts, p.ends, view));
  timed('punchPoints', () => m.buildPunchPoints(view, p.punchPoints));
  timed('masks', () => m.buildOutlineMasks(p.outlines, view));
  timed('codes', () => m.buildCodeIndicators(p.needlePoints, view));
  timed('sequence', () => m.buildSequence(p.outlines, view));
  timed('cull', () => m.cull());
  timed('view', () => m.updateViewSettings(view));
  return performance.now() - t0;
}

function buildAllPlain(): number {
  const p = program!;
  const t0 = performance.now();
  manager.destroy();
  manager.buildFeedLines(p.feeds, view);
  manager.buildStitchLines(p.stitches, view);
  manager.buildNeedlePoints(view, p.needlePoints, false);
  manager.buildStartEndPoints(p.starts, p.ends, view);
  manager.buildPunchPoints(view, p.punchPoints);
  manager.buildOutlineMasks(p.outlines, view);
  manager.buildGuideData([], view);
  manager.buildSewStartPoint({ x: 0, y: 0 }, view);
  manager.buildCodeIndicators(p.needlePoints, view);
  manager.buildSequence(p.outlines, view);
  manager.buildBackTack(p.backTacks, view);
  manager.cull();
  manager.updateViewSettings(view);
  return performance.now() - t0;
}

// Times of the level-of-detail redraws.
const lodTimes: number[] = [];
const lodTarget = manager as unknown as { onLodChange: (level: number) => void };
const lodChange = lodTarget.onLodChange.bind(manager);
lodTarget.onLodChange = (level) => {
  const t0 = performance.now();
  lodChange(level);
  lodTimes.push(performance.now() - t0);
};

let frames = 0;
const countFrames = () => {
  frames++;
  requestAnimationFrame(countFrames);
};
requestAnimationFrame(countFrames);

const w = window as unknown as Record<string, unknown>;
w.__bench = {
  ready: manager.init(document.getElementById('canvas')!, settings.gridSettings, { sewingArea: AREA }).then(() => {
    manager.scaleToFit(AREA.rightEdge - AREA.leftEdge, AREA.topEdge - AREA.bottomEdge, 0);
    manager.updateViewSettings(view);
    if (!masksShown) manager.updateGraphicsAlphaAll('outline', 0);
  }),
  makeProgram: (outlines: number, points: number) => {
    program = makeProgram(outlines, points);
    return program.needlePoints.length;
  },
  buildAll,
  buildAllPlain,
  parts: () => parts,
  frames: () => frames,
  scale: () => manager.getCurrentScale(),
  lod: () => manager.lod.currentLOD,
  zoomTo: (scale: number) => manager.zoomToPoint({ x: 0, y: 0 }, scale, 0),
  lodTimes,
  manager,
};
