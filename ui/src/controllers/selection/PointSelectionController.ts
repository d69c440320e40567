// What needle points and punch points share: a layer of their own whose graphics are coloured by
// selection, a drag that starts at the pressed point's position, the focus ring, and the
// real-time preview layer of a drag.
import type { Point } from '@/engine';
import type { InputPreviewCommand } from '@/canvas/shapes';
import { SelectionController } from './SelectionController';

export abstract class PointSelectionController<T extends Point> extends SelectionController<T> {
  abstract readonly kind: 'needlePoint' | 'punchPoint';
  private previewShown = false;

  protected override graphicsKind(): 'needlePoint' | 'punchPoint' {
    return this.kind;
  }

  protected positionOf(object: T): Point {
    return { x: object.x, y: object.y };
  }

  protected override drawFocus(object: T): void {
    this.canvas.buildFocus(this.kind, object, this.options.getViewSettings());
  }

  protected override removeFocusMarker(): void {
    this.canvas.clearFocus();
  }

  /** Redraws the preview layer with these commands (built on first use). */
  protected showPreview(commands: readonly InputPreviewCommand[]): void {
    if (!this.previewShown) {
      this.canvas.buildInputPreview(this.options.getViewSettings());
      this.previewShown = true;
    }
    this.canvas.clearInputPreview();
    for (const command of commands) this.canvas.renderInputPreview(command);
  }

  protected hidePreview(): void {
    if (!this.previewShown) return;
    this.previewShown = false;
    this.canvas.destroyInputPreview();
  }

  /** The selected points as the engine addresses them. */
  protected abstract refOf(object: T): { outlineIndex: number; pointIndex: number };

  protected refsOf(objects: readonly T[]): { outlineIndex: number; pointIndex: number }[] {
    return objects.map((o) => this.refOf(o));
  }
}
