// The editor's canvas: the canvas manager with the warning highlight layer on top.
import type { Point } from '@/engine';
import { CanvasManager, type CanvasManagerOptions } from '@/canvas/CanvasManager';
import type { OutlineRecord } from '@/state/records';
import type { EditorCanvas } from './editorCanvas';
import { ErrorGraphics } from './ErrorGraphics';

export class EditorCanvasManager extends CanvasManager implements EditorCanvas {
  readonly errorGraphics: ErrorGraphics;

  constructor(options: CanvasManagerOptions) {
    super(options);
    this.errorGraphics = new ErrorGraphics(this.layerContext);
    this.addLayer(this.errorGraphics);
  }

  buildErrorPoint(point: Point, size: number): void {
    this.errorGraphics.currentViewportScale = this.getCurrentScale();
    this.errorGraphics.buildErrorPoint(point, size);
  }

  buildErrorOutline(outline: OutlineRecord): void {
    this.errorGraphics.buildErrorOutline(outline);
  }

  destroyErrorGraphics(): void {
    this.errorGraphics.destroy();
  }
}

/** The canvas of an editor controller. */
export function createEditorCanvas(options: CanvasManagerOptions): EditorCanvasManager {
  return new EditorCanvasManager(options);
}
