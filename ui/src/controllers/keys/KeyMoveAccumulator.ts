// Key moves collected into one vector and handed on at most every 150 ms: a burst of moves is one
// engine move per interval, and a last flush follows 150 ms after the last key.
import type { Point } from '@/engine';
import { KEY_MOVES } from './keyMap';

export const KEY_MOVE_DELAY_MS = 150;

export class KeyMoveAccumulator {
  private vector: Point = { x: 0, y: 0 };
  private interval: ReturnType<typeof setInterval> | null = null;
  private stopTimer: ReturnType<typeof setTimeout> | null = null;
  private destroyed = false;

  constructor(
    private readonly moveBy: (vector: Point) => void,
    private readonly ms = KEY_MOVE_DELAY_MS,
  ) {}

  handle(type: string): void {
    const move = KEY_MOVES[type];
    if (!move || this.destroyed) return;
    this.vector = { x: this.vector.x + move.x, y: this.vector.y + move.y };
    this.interval ??= setInterval(() => this.flush(), this.ms);
    if (this.stopTimer !== null) clearTimeout(this.stopTimer);
    this.stopTimer = setTimeout(() => {
      this.stopTimer = null;
      this.stopInterval();
      this.flush();
    }, this.ms);
  }

  private flush(): void {
    const v = this.vector;
    if (v.x === 0 && v.y === 0) return;
    this.vector = { x: 0, y: 0 };
    this.moveBy(v);
  }

  private stopInterval(): void {
    if (this.interval !== null) clearInterval(this.interval);
    this.interval = null;
  }

  /** Stops the timers and forgets the collected vector. */
  destroy(): void {
    this.destroyed = true;
    this.stopInterval();
    if (this.stopTimer !== null) clearTimeout(this.stopTimer);
    this.stopTimer = null;
    this.vector = { x: 0, y: 0 };
  }
}
