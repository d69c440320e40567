// The base of every canvas layer: a container in the flipped base container (units, y up), its
// z-order, and its rule for redrawing on zoom.
import { Container, Mesh, type Renderer } from 'pixi.js';
import { LODLevel } from '@/engine';
import type { CanvasColors } from '@/state/canvasThemes';
import type { CanvasEventBus } from './canvasEventBus';
import type { ChunkBasedCulling } from './ChunkBasedCulling';
import type { SpatialIndex } from './spatialIndex';
import type { PlotFunctions } from './types';
import { SPRITE_RESOLUTION } from './textures';

export { SPRITE_RESOLUTION };

export interface ZoomRule {
  updateOn: 'zoom' | 'zoomEnd';
  /** Redraw only while this level is current. */
  requiredLod?: { level: () => LODLevel; is: LODLevel };
}

/** What the layers read from their canvas. */
export interface LayerContext {
  lod(): LODLevel;
  scale(): number;
  colors(): CanvasColors;
  isDark(): boolean;
  plot: Partial<PlotFunctions>;
  bus: CanvasEventBus;
  viewOnly: boolean;
  culling: ChunkBasedCulling;
  renderer(): Renderer | null;
  developer(): { showOutlineHitArea: boolean };
  /** The canvas's spatial index of the program, rebuilt at every read-back. */
  index: SpatialIndex;
}

export abstract class BaseGraphics {
  static readonly SPRITE_RESOLUTION = SPRITE_RESOLUTION;
  readonly container: Container;
  currentViewportScale = 1;

  constructor(
    readonly name: string,
    zIndex: number,
    readonly zoomRule?: ZoomRule,
  ) {
    this.container = new Container({ label: name, zIndex });
    this.container.interactiveChildren = false;
  }

  get isScaleAware(): boolean {
    return this.zoomRule !== undefined;
  }

  private ruleAllows(on: ZoomRule['updateOn']): boolean {
    const rule = this.zoomRule;
    if (!rule || rule.updateOn !== on) return false;
    return !rule.requiredLod || rule.requiredLod.level() === rule.requiredLod.is;
  }

  handleScaleChange(scale: number): void {
    this.currentViewportScale = scale;
    if (this.ruleAllows('zoom')) this.onScaleChanged(scale);
  }

  handleScaleChangeEnd(scale: number): void {
    this.currentViewportScale = scale;
    if (this.ruleAllows('zoomEnd')) this.onScaleChanged(scale);
  }

  /** Redraws for a new scale. */
  protected onScaleChanged(_scale: number): void {
    this.redraw();
  }

  /** Draws the layer from its data (layers that draw in one piece). */
  protected draw(): void {}

  private dirty = false;

  /** Draws now when shown; a hidden layer draws when it is next shown. */
  redraw(): void {
    if (this.container.visible) {
      this.dirty = false;
      this.draw();
    } else this.dirty = true;
  }

  setVisible(visible: boolean): void {
    this.container.visible = visible;
    if (visible && this.dirty) this.redraw();
  }

  get visible(): boolean {
    return this.container.visible;
  }

  setZIndex(z: number): void {
    this.container.zIndex = z;
  }

  setTint(color: number): void {
    this.container.tint = color;
  }

  /** Removes and destroys every drawing of the layer; the container stays. */
  clear(): void {
    for (const child of this.container.removeChildren()) destroyDisplay(child);
  }

  destroy(): void {
    this.clear();
  }
}

/** A layer's pixel size as units: max(size / scale, 0.5). */
export function lineWidth(size: number, scale: number): number {
  return Math.max(size / scale, 0.5);
}

/** A point's radius: pixels at the detail level, units below it. */
export function pointRadius(size: number, scale: number, level: LODLevel): number {
  return level === LODLevel.DETAIL ? size / scale : size;
}

/** Destroys a display object with its children and the geometry of its meshes (textures are shared). */
export function destroyDisplay(obj: Container): void {
  if (obj.destroyed) return;
  for (const child of [...obj.children]) destroyDisplay(child);
  if (obj instanceof Mesh) {
    const geometry = obj.geometry;
    obj.destroy();
    geometry?.destroy();
    return;
  }
  obj.destroy();
}
