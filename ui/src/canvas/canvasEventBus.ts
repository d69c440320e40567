// The canvas event bus: pointer events of the canvas and of its object layers, in program units.
// One bus per page; the editor controller clears it on unmount.
import type { FederatedPointerEvent } from 'pixi.js';

export const CanvasEvents = {
  CANVAS_MOUSE_DOWN: 'canvas:mouse:down',
  CANVAS_MOUSE_MOVE: 'canvas:mouse:move',
  CANVAS_MOUSE_OUTSIDE: 'canvas:mouse:outside',
  CANVAS_MOUSE_UP: 'canvas:mouse:up',
  CANVAS_MOUSE_CLICK: 'canvas:mouse:click',
  CANVAS_MOUSE_RIGHT_CLICK: 'canvas:mouse:right-click',
  NEEDLE_POINT_MOUSE_DOWN: 'needle-point:mouse:down',
  NEEDLE_POINT_CLICK: 'needle-point:click',
  PUNCH_POINT_MOUSE_DOWN: 'punch-point:mouse:down',
  PUNCH_POINT_CLICK: 'punch-point:click',
  SPLINE_HANDLE_DOWN: 'spline-handle:down',
  SPLINE_HANDLE_UP: 'spline-handle:up',
  SPLINE_HANDLE_ROTATE: 'spline-handle:rotate',
  OUTLINE_MOUSE_DOWN: 'outline:mouse:down',
  OUTLINE_CLICK: 'outline:click',
  SEW_START_POINT_MOUSE_DOWN: 'sew-start-point:mouse:down',
  SEW_START_POINT_CLICK: 'sew-start-point:click',
  IMAGE_MOUSE_DOWN: 'image:mouse:down',
  IMAGE_CLICK: 'image:click',
  IMAGE_SCALE_HANDLE_DOWN: 'image:scale-handle:mouse:down',
  IMAGE_DELETE: 'image:delete',
  OUTLINE_SCALE_HANDLE_DOWN: 'outline:scale-handle:mouse:down',
  PUNCH_POINT_AMBIGUOUS_CLICK: 'punch-point:ambiguous-click',
  NEEDLE_POINT_AMBIGUOUS_CLICK: 'needle-point:ambiguous-click',
} as const;

export type CanvasEventName = (typeof CanvasEvents)[keyof typeof CanvasEvents];

/** What every canvas event carries: the pointer in program units and the renderer's event. */
export interface CanvasPointerPayload {
  localX: number;
  localY: number;
  rawEvent: FederatedPointerEvent | PointerEvent | WheelEvent | null;
}

/** A scale handle picked on an outline selection or the background image. */
export interface ScaleHandle {
  index: number;
  pivot: { x: number; y: number };
  axis?: 'x' | 'y';
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type CanvasEventHandler = (payload: CanvasPointerPayload, object?: any) => void;

class CanvasEventBus {
  private handlers = new Map<string, CanvasEventHandler[]>();
  private ambiguous = new Map<string, CanvasEventHandler[]>();

  private static add(lists: Map<string, CanvasEventHandler[]>, name: string, handler: CanvasEventHandler): void {
    const list = lists.get(name);
    if (list) list.push(handler);
    else lists.set(name, [handler]);
  }

  private static remove(lists: Map<string, CanvasEventHandler[]>, name: string, handler: CanvasEventHandler): void {
    const list = lists.get(name);
    if (!list) return;
    const i = list.indexOf(handler);
    if (i >= 0) list.splice(i, 1);
  }

  private static call(
    lists: Map<string, CanvasEventHandler[]>,
    name: string,
    payload: CanvasPointerPayload,
    object?: unknown,
  ): void {
    const list = lists.get(name);
    if (!list) return;
    // A handler may remove itself or others while the list runs: call the list as it was.
    for (const handler of [...list]) handler(payload, object);
  }

  on(name: CanvasEventName, handler: CanvasEventHandler): void {
    CanvasEventBus.add(this.handlers, name, handler);
  }

  off(name: CanvasEventName, handler: CanvasEventHandler): void {
    CanvasEventBus.remove(this.handlers, name, handler);
  }

  emit(name: CanvasEventName, payload: CanvasPointerPayload, object?: unknown): void {
    CanvasEventBus.call(this.handlers, name, payload, object);
  }

  onAmbiguous(name: CanvasEventName, handler: CanvasEventHandler): void {
    CanvasEventBus.add(this.ambiguous, name, handler);
  }

  offAmbiguous(name: CanvasEventName, handler: CanvasEventHandler): void {
    CanvasEventBus.remove(this.ambiguous, name, handler);
  }

  emitAmbiguous(name: CanvasEventName, payload: CanvasPointerPayload, candidates: unknown[]): void {
    CanvasEventBus.call(this.ambiguous, name, payload, candidates);
  }

  /** Drops every handler of both lists. */
  clear(): void {
    this.handlers.clear();
    this.ambiguous.clear();
  }
}

export type { CanvasEventBus };
export const canvasEventBus = new CanvasEventBus();

/** A fresh bus (tests and view-only previews that must not reach the editor's handlers). */
export function createCanvasEventBus(): CanvasEventBus {
  return new CanvasEventBus();
}
