// Adding a needle point: idle, or adding after the selected point (remembered with its position)
// while a ghost of it follows the pointer, until the next left click on the canvas.
import type { Point } from '@/engine';
import type { NeedlePointRecord } from '@/state/records';
import { dragOffset } from './PointerDrag';

export class NeedlePointAdd {
  private target: NeedlePointRecord | null = null;
  private from: Point = { x: 0, y: 0 };

  get isAdding(): boolean {
    return this.target !== null;
  }

  get point(): NeedlePointRecord | null {
    return this.target;
  }

  start(point: NeedlePointRecord): void {
    this.target = point;
    this.from = { x: point.x, y: point.y };
  }

  /** The ghost's offset when the pointer snaps to `p`. */
  offsetTo(p: Point): Point {
    return dragOffset(this.from, p);
  }

  end(): void {
    this.target = null;
  }
}
