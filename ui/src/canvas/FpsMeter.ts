// Developer frame-rate meter: frames per second and the time of the last frame's work, at the
// canvas element's bottom left.
export class FpsMeter {
  private readonly el: HTMLDivElement;
  private start = 0;
  private frames = 0;
  private windowStart = performance.now();
  private work = 0;

  constructor(parent: HTMLElement) {
    this.el = document.createElement('div');
    this.el.dataset.testid = 'fps-meter';
    Object.assign(this.el.style, {
      position: 'absolute',
      left: '4px',
      bottom: '4px',
      padding: '2px 6px',
      font: '11px monospace',
      color: '#0f0',
      background: 'rgba(0,0,0,0.7)',
      pointerEvents: 'none',
      zIndex: '10',
    });
    if (getComputedStyle(parent).position === 'static') parent.style.position = 'relative';
    parent.appendChild(this.el);
  }

  begin(): void {
    this.start = performance.now();
  }

  end(): void {
    const now = performance.now();
    this.work = Math.max(this.work, now - this.start);
    this.frames++;
    if (now - this.windowStart >= 1000) {
      const fps = (this.frames * 1000) / (now - this.windowStart);
      this.el.textContent = `${fps.toFixed(0)} FPS  ${this.work.toFixed(1)} ms`;
      this.frames = 0;
      this.work = 0;
      this.windowStart = now;
    }
  }

  destroy(): void {
    this.el.remove();
  }
}
