// @vitest-environment happy-dom
import type { Viewport } from 'pixi-viewport';
import { describe, expect, it, vi } from 'vitest';
import { MouseController } from './MouseController';

/** The camera's side of the wheel: its own listener on the drawing surface zooms. */
function setUp() {
  const element = document.createElement('div');
  const surface = document.createElement('canvas');
  element.appendChild(surface);
  document.body.appendChild(element);
  const camera = {
    scale: { x: 1, set: (s: number) => (camera.scale.x = s) },
    x: 0,
    y: 0,
    emit: vi.fn(),
  } as unknown as Viewport & { scale: { x: number } };
  const chain = () => camera;
  Object.assign(camera, { drag: chain, pinch: chain, wheel: chain, clampZoom: chain, decelerate: chain });
  surface.addEventListener('wheel', (e) => {
    if (e.ctrlKey) camera.scale.x *= e.deltaY < 0 ? 1.5 : 0.5;
  });
  const onScale = vi.fn();
  const mouse = new MouseController(element, camera, { onScale });
  const wheel = (init: WheelEventInit) => {
    const event = new WheelEvent('wheel', { bubbles: true, cancelable: true, ...init });
    // The test document's wheel events carry no modifier keys of their own.
    Object.defineProperty(event, 'ctrlKey', { value: init.ctrlKey ?? false });
    surface.dispatchEvent(event);
  };
  return { camera, onScale, mouse, wheel, element };
}

describe('wheel zoom with Control', () => {
  it('reports the scale the camera zoomed to, once per wheel step', async () => {
    const { onScale, wheel } = setUp();
    wheel({ ctrlKey: true, deltaY: -100 });
    expect(onScale.mock.calls).toEqual([[1.5]]);
    wheel({ ctrlKey: true, deltaY: -100 });
    wheel({ ctrlKey: true, deltaY: 100 });
    await Promise.resolve();
    expect(onScale.mock.calls).toEqual([[1.5], [2.25], [1.125]]);
  });

  it('reports nothing for a scroll, and stops listening when destroyed', () => {
    const { onScale, wheel, mouse, camera } = setUp();
    wheel({ deltaY: 100 });
    expect(onScale).not.toHaveBeenCalled();
    expect(camera.y).toBe(-40);
    mouse.destroy();
    wheel({ ctrlKey: true, deltaY: -100 });
    expect(onScale).not.toHaveBeenCalled();
  });
});
