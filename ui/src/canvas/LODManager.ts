// Level of detail of the canvas: three drawing styles chosen by the zoom scale. A change of level
// redraws once, on the next animation frame, however many zoom events arrive before it.
import { LODLevel } from '@/engine';

export interface LODThresholds {
  /** Below this scale: OVERVIEW. */
  overview: number;
  /** Below this scale (and not below `overview`): MEDIUM; from it on: DETAIL. */
  medium: number;
}

export const DEFAULT_LOD_THRESHOLDS: Readonly<LODThresholds> = Object.freeze({ overview: 0.15, medium: 0.85 });

export type FrameScheduler = (callback: () => void) => void;

const nextFrame: FrameScheduler = (callback) => {
  requestAnimationFrame(() => callback());
};

export class LODManager {
  currentLOD: LODLevel = LODLevel.OVERVIEW;
  readonly thresholds: LODThresholds;
  private redrawPending = false;
  private disposed = false;

  constructor(
    private readonly onChange: (level: LODLevel) => void,
    thresholds: Partial<LODThresholds> = {},
    private readonly schedule: FrameScheduler = nextFrame,
  ) {
    this.thresholds = { ...DEFAULT_LOD_THRESHOLDS, ...thresholds };
  }

  calculateLOD(scale: number): LODLevel {
    if (scale < this.thresholds.overview) return LODLevel.OVERVIEW;
    if (scale < this.thresholds.medium) return LODLevel.MEDIUM;
    return LODLevel.DETAIL;
  }

  /** Takes a new scale; a change of level schedules one redraw with the level current then. */
  handleScaleChange(scale: number): void {
    const level = this.calculateLOD(scale);
    if (level === this.currentLOD) return;
    this.currentLOD = level;
    if (this.redrawPending) return;
    this.redrawPending = true;
    this.schedule(() => {
      this.redrawPending = false;
      if (!this.disposed) this.onChange(this.currentLOD);
    });
  }

  get isRedrawPending(): boolean {
    return this.redrawPending;
  }

  /** Stops a scheduled redraw from reaching the callback (the canvas is going away). */
  dispose(): void {
    this.disposed = true;
  }
}
