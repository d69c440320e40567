// The three display modes of the editor and the layers each shows.
import type { DisplayMode, ViewSettings } from '@/state/editorChannels';

/** The layers whose visibility the display mode decides. */
export type ModeLayer =
  'needlePoint' | 'punchPoint' | 'codeIndicator' | 'outlineMask' | 'splineHandle' | 'sequence' | 'marker' | 'backTack';

/** `sequence` in outline mode follows the edit setting; every other entry is fixed. */
type Shown = boolean | 'sequence-setting';

export const DISPLAY_MODE_LAYERS: Readonly<Record<DisplayMode, Readonly<Record<ModeLayer, Shown>>>> = {
  'edit-outline': {
    needlePoint: false,
    punchPoint: false,
    codeIndicator: false,
    outlineMask: true,
    splineHandle: false,
    sequence: 'sequence-setting',
    marker: true,
    backTack: true,
  },
  'edit-punch-point': {
    needlePoint: false,
    punchPoint: true,
    codeIndicator: false,
    outlineMask: false,
    splineHandle: true,
    sequence: false,
    marker: false,
    backTack: false,
  },
  'edit-needle-point': {
    needlePoint: true,
    punchPoint: false,
    codeIndicator: true,
    outlineMask: false,
    splineHandle: false,
    sequence: false,
    marker: false,
    backTack: false,
  },
};

/** Sets the visibility of the mode's layers in the view settings (in place); sizes stay. */
export function applyDisplayModeToView(
  view: ViewSettings,
  mode: DisplayMode,
  sequenceVisibleInOutlineMode: boolean,
): ViewSettings {
  const layers = DISPLAY_MODE_LAYERS[mode];
  for (const layer of Object.keys(layers) as ModeLayer[]) {
    const shown = layers[layer];
    const visible = shown === 'sequence-setting' ? sequenceVisibleInOutlineMode : shown;
    if (view[layer].visible !== visible) view[layer].visible = visible;
  }
  return view;
}
