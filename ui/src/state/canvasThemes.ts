// The two colour themes of the canvas; the first is the default. Each has a set of colours for
// light and one for dark mode.
export interface CanvasColors {
  backgroundColor: string;
  gridColor: string;
  areaColor: string;
  previewShapeColor: string;
  selectingRectangleColor: string;
  selectionColor: string;
  needlePointColor: string;
  needlePointBorderColor: string;
  punchPointColor: string;
  punchPointBorderColor: string;
  focusPointColor: string;
  outlineMaskColor: string;
  codeIconColor: string;
  codeTileColor: string;
  startPointColor: string;
  endPointColor: string;
  mirrorAxisColor: string;
  stitchColor: string;
  feedColor: string;
  backTackColor: string;
  snapIndicatorColor: string;
  routeColor: string;
  routeBorderColor: string;
  routeHeadColor: string;
  routeFeedColor: string;
  guideColor: string;
}

export interface CanvasTheme {
  uid: string;
  name: string;
  light: CanvasColors;
  dark: CanvasColors;
}

const PREVIEW = '0x66CCFF22';

export const VELMORA_THEME: CanvasTheme = {
  uid: 'velmora',
  name: 'Velmora',
  light: {
    backgroundColor: '#d1d5db',
    gridColor: '#d1d5db',
    areaColor: '#ffffff',
    previewShapeColor: PREVIEW,
    selectingRectangleColor: PREVIEW,
    selectionColor: '#ec4899',
    needlePointColor: '#6B8AFF',
    needlePointBorderColor: '#000000',
    punchPointColor: '#6B8AFF',
    punchPointBorderColor: '#0D2EA0',
    focusPointColor: '#ec4899',
    outlineMaskColor: '#2dd4bf',
    codeIconColor: '#18181b',
    codeTileColor: '#ccfbf1',
    startPointColor: '#4f46e5',
    endPointColor: '#db2777',
    mirrorAxisColor: '#2dd4bf',
    stitchColor: '#000000',
    feedColor: '#6B8AFF',
    backTackColor: '#6B8AFF',
    snapIndicatorColor: '#f97316',
    routeColor: '#10b981',
    routeBorderColor: '#14532d',
    routeHeadColor: '#14532d',
    routeFeedColor: '#06b6d4',
    guideColor: '#16a34a',
  },
  dark: {
    backgroundColor: '#18181b',
    gridColor: '#3f3f46',
    areaColor: '#27272a',
    previewShapeColor: PREVIEW,
    selectingRectangleColor: PREVIEW,
    selectionColor: '#ec4899',
    needlePointColor: '#1C4FE8',
    needlePointBorderColor: '#ffffff',
    punchPointColor: '#6B8AFF',
    punchPointBorderColor: '#DDE6FF',
    focusPointColor: '#ec4899',
    outlineMaskColor: '#2dd4bf',
    codeIconColor: '#ffffff',
    codeTileColor: '#134e4a',
    startPointColor: '#4f46e5',
    endPointColor: '#db2777',
    mirrorAxisColor: '#2dd4bf',
    stitchColor: '#ffffff',
    feedColor: '#99ADFF',
    backTackColor: '#99ADFF',
    snapIndicatorColor: '#f59e0b',
    routeColor: '#10b981',
    routeBorderColor: '#14532d',
    routeHeadColor: '#14532d',
    routeFeedColor: '#06b6d4',
    guideColor: '#4ade80',
  },
};

export const TOLVANE_THEME: CanvasTheme = {
  uid: 'tolvane',
  name: 'Tolvane',
  light: {
    backgroundColor: 'white',
    gridColor: 'gray',
    areaColor: 'white',
    previewShapeColor: PREVIEW,
    selectingRectangleColor: PREVIEW,
    selectionColor: 'black',
    needlePointColor: 'lime',
    needlePointBorderColor: 'black',
    punchPointColor: 'red',
    punchPointBorderColor: 'black',
    focusPointColor: 'lime',
    outlineMaskColor: 'red',
    codeIconColor: 'black',
    codeTileColor: 'white',
    startPointColor: 'blue',
    endPointColor: 'red',
    mirrorAxisColor: 'green',
    stitchColor: 'black',
    feedColor: 'blue',
    backTackColor: 'blue',
    snapIndicatorColor: 'blue',
    routeColor: 'skyblue',
    routeBorderColor: 'purple',
    routeHeadColor: 'skyblue',
    routeFeedColor: 'blue',
    guideColor: 'cyan',
  },
  dark: {
    backgroundColor: 'black',
    gridColor: 'gray',
    areaColor: 'black',
    previewShapeColor: PREVIEW,
    selectingRectangleColor: PREVIEW,
    selectionColor: 'white',
    needlePointColor: 'lime',
    needlePointBorderColor: 'white',
    punchPointColor: 'red',
    punchPointBorderColor: 'white',
    focusPointColor: 'lime',
    outlineMaskColor: 'red',
    codeIconColor: 'white',
    codeTileColor: 'black',
    startPointColor: 'blue',
    endPointColor: 'red',
    mirrorAxisColor: 'green',
    stitchColor: 'white',
    feedColor: 'blue',
    backTackColor: 'blue',
    snapIndicatorColor: 'blue',
    routeColor: 'skyblue',
    routeBorderColor: 'purple',
    routeHeadColor: 'skyblue',
    routeFeedColor: 'blue',
    guideColor: 'cyan',
  },
};

export const CANVAS_THEMES: readonly CanvasTheme[] = [VELMORA_THEME, TOLVANE_THEME];
