// The editor's canvas: the canvas manager with every layer, interaction layers included.
import { CanvasManager, type CanvasManagerOptions } from '@/canvas/CanvasManager';
import type { EditorCanvas } from './editorCanvas';

export class EditorCanvasManager extends CanvasManager implements EditorCanvas {}

/** The canvas of an editor controller. */
export function createEditorCanvas(options: CanvasManagerOptions): EditorCanvasManager {
  return new EditorCanvasManager(options);
}
