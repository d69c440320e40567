// The editor's canvas: the canvas manager with every layer, interaction layers included.
import type { Point } from '@/engine';
import { CanvasManager, type CanvasManagerOptions } from '@/canvas/CanvasManager';
import type { InputPreviewCommand } from '@/canvas/shapes';
import type { EditorCanvas } from './editorCanvas';

export class EditorCanvasManager extends CanvasManager implements EditorCanvas {
  // Stand-ins until the canvas has its input-preview and spline-handle layers: the drag previews
  // and the tangent handle draw nothing yet, the operations behind them work.
  buildInputPreview(): void {}
  renderInputPreview(_command: InputPreviewCommand): void {}
  clearInputPreview(): void {}
  destroyInputPreview(): void {}
  buildSplineHandle(_point: Point, _radian: number): void {}
  updateSplineHandle(_point: Point, _radian: number): void {}
  destroySplineHandle(): void {}
}

/** The canvas of an editor controller. */
export function createEditorCanvas(options: CanvasManagerOptions): EditorCanvasManager {
  return new EditorCanvasManager(options);
}
