// The canvas layers by z-order (higher on top) with their rule for redrawing on zoom: "zoom"
// redraws while zooming, "zoomEnd" after it, "detailZoomEnd" only after zooming at the detail
// level; layers without a rule never redraw on zoom.
export type LayerZoomRule = 'zoom' | 'zoomEnd' | 'detailZoomEnd' | null;

export const LAYER_TABLE = {
  borderGraphics: { z: 1, zoom: null },
  sewingAreaGraphics: { z: 1, zoom: null },
  chunkTileGraphics: { z: 2, zoom: null },
  backgroundImageGraphics: { z: 2, zoom: 'zoomEnd' },
  guideDataGraphics: { z: 2, zoom: 'zoomEnd' },
  stitchLineGraphics: { z: 2, zoom: 'zoomEnd' },
  feedLineGraphics: { z: 2, zoom: 'zoomEnd' },
  sectionGraphics: { z: 2, zoom: null },
  backTackGraphics: { z: 3, zoom: 'zoom' },
  outlineMaskGraphics: { z: 5, zoom: 'zoomEnd' },
  sewingRouteGraphics: { z: 5, zoom: null },
  splineHandleGraphics: { z: 5, zoom: 'zoomEnd' },
  needlePointGraphics: { z: 10, zoom: 'detailZoomEnd' },
  punchPointGraphics: { z: 10, zoom: 'detailZoomEnd' },
  pointFocusGraphics: { z: 12, zoom: 'zoomEnd' },
  codeIndicatorGraphics: { z: 20, zoom: 'zoom' },
  sequenceGraphics: { z: 20, zoom: 'zoom' },
  startEndPointGraphics: { z: 20, zoom: 'zoom' },
  sewStartPointGraphics: { z: 25, zoom: 'zoom' },
  inputPreviewGraphics: { z: 30, zoom: 'zoom' },
  outlineGhostGraphics: { z: 30, zoom: null },
  outlineHighlightGraphics: { z: 30, zoom: null },
  needlePointGhostGraphics: { z: 30, zoom: 'zoomEnd' },
  punchPointGhostGraphics: { z: 30, zoom: 'zoomEnd' },
  sewingStartPointGhostGraphics: { z: 30, zoom: 'zoom' },
  mirrorAxisGraphics: { z: 30, zoom: 'zoomEnd' },
  selectionRectangleGraphics: { z: 35, zoom: null },
  measurementGraphics: { z: 35, zoom: 'zoom' },
  snapIndicatorGraphics: { z: 40, zoom: 'zoomEnd' },
  errorGraphics: { z: 45, zoom: 'zoomEnd' },
} as const satisfies Record<string, { z: number; zoom: LayerZoomRule }>;

export type LayerName = keyof typeof LAYER_TABLE;

export function layerZ(name: LayerName): number {
  return LAYER_TABLE[name].z;
}
