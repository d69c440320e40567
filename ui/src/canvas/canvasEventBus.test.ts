import { describe, expect, it, vi } from 'vitest';
import { CanvasEvents, createCanvasEventBus } from './canvasEventBus';

const payload = { localX: 1, localY: 2, rawEvent: null };

describe('canvas event bus', () => {
  it('has the 24 events with their names', () => {
    expect(Object.keys(CanvasEvents)).toHaveLength(24);
    expect(CanvasEvents.IMAGE_SCALE_HANDLE_DOWN).toBe('image:scale-handle:mouse:down');
    expect(new Set(Object.values(CanvasEvents)).size).toBe(24);
  });

  it('calls handlers in registration order with the payload and object', () => {
    const bus = createCanvasEventBus();
    const order: string[] = [];
    bus.on(CanvasEvents.OUTLINE_CLICK, (p, o) => order.push(`a${p.localX}${o}`));
    bus.on(CanvasEvents.OUTLINE_CLICK, () => order.push('b'));
    bus.on(CanvasEvents.OUTLINE_MOUSE_DOWN, () => order.push('other'));
    bus.emit(CanvasEvents.OUTLINE_CLICK, payload, 7);
    expect(order).toEqual(['a17', 'b']);
  });

  it('off removes only the first equal handler; a handler removing itself does not skip the next', () => {
    const bus = createCanvasEventBus();
    const h = vi.fn();
    bus.on(CanvasEvents.CANVAS_MOUSE_DOWN, h);
    bus.on(CanvasEvents.CANVAS_MOUSE_DOWN, h);
    bus.off(CanvasEvents.CANVAS_MOUSE_DOWN, h);
    bus.emit(CanvasEvents.CANVAS_MOUSE_DOWN, payload);
    expect(h).toHaveBeenCalledTimes(1);
    const second = vi.fn();
    const once = () => bus.off(CanvasEvents.CANVAS_MOUSE_UP, once);
    bus.on(CanvasEvents.CANVAS_MOUSE_UP, once);
    bus.on(CanvasEvents.CANVAS_MOUSE_UP, second);
    bus.emit(CanvasEvents.CANVAS_MOUSE_UP, payload);
    expect(second).toHaveBeenCalledTimes(1);
  });

  it('keeps the ambiguous clicks on lists of their own; clear drops both', () => {
    const bus = createCanvasEventBus();
    const plain = vi.fn();
    const ambiguous = vi.fn();
    bus.on(CanvasEvents.NEEDLE_POINT_AMBIGUOUS_CLICK, plain);
    bus.onAmbiguous(CanvasEvents.NEEDLE_POINT_AMBIGUOUS_CLICK, ambiguous);
    bus.emitAmbiguous(CanvasEvents.NEEDLE_POINT_AMBIGUOUS_CLICK, payload, ['x', 'y']);
    expect(plain).not.toHaveBeenCalled();
    expect(ambiguous).toHaveBeenCalledWith(payload, ['x', 'y']);
    bus.clear();
    bus.emitAmbiguous(CanvasEvents.NEEDLE_POINT_AMBIGUOUS_CLICK, payload, []);
    bus.emit(CanvasEvents.NEEDLE_POINT_AMBIGUOUS_CLICK, payload);
    expect(ambiguous).toHaveBeenCalledTimes(1);
    expect(plain).not.toHaveBeenCalled();
  });
});
