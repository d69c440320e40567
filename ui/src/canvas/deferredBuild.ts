// A rebuild put off until its result is first asked for. The read-back hands its index work here
// and runs it after the frame that shows the program, so an edit is drawn without waiting for it.

export class DeferredBuild {
  private task: (() => void) | null = null;
  private scheduled = false;

  get pending(): boolean {
    return this.task !== null;
  }

  /** Replaces what is to be built; a task not yet run is dropped (it was for an older read-back). */
  defer(task: (() => void) | null): void {
    this.task = task;
  }

  /** Runs the task now, if one is waiting. */
  flush(): void {
    const task = this.task;
    if (!task) return;
    this.task = null;
    task();
  }

  /** Runs the task once the next animation frame has been drawn (or at its first use before that). */
  flushAfterNextFrame(): void {
    if (this.scheduled || !this.task) return;
    this.scheduled = true;
    const run = () => {
      this.scheduled = false;
      this.flush();
    };
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => setTimeout(run, 0));
    else setTimeout(run, 0);
  }
}
