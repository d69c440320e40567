// Keyboard selection: arrows select the next or previous object, Shift with an arrow grows or
// shrinks the selection by the adjacent object, Ctrl with an arrow moves the focus and Space
// toggles the focused object (those two only while an object has the focus).

/** The editor controller's operations on the controller of the current display mode. */
export interface KeyboardSelectionTarget {
  selectNextObject(): void;
  selectPreviousObject(): void;
  toggleAdjacentNext(): void;
  toggleAdjacentPrevious(): void;
  hasFocusObject(): boolean;
  focusNextObject(): void;
  focusPreviousObject(): void;
  toggleFocusedObject(): void;
}

export class ArrowKeySelectionHandler {
  private destroyed = false;

  constructor(private readonly target: KeyboardSelectionTarget) {}

  /** Runs the key event's action; false when the type is not a selection key. */
  handle(type: string): boolean {
    if (this.destroyed) return false;
    const t = this.target;
    switch (type) {
      case 'arrow-up':
      case 'arrow-right':
        t.selectNextObject();
        return true;
      case 'arrow-down':
      case 'arrow-left':
        t.selectPreviousObject();
        return true;
      case 'shift-up':
      case 'shift-right':
        t.toggleAdjacentNext();
        return true;
      case 'shift-down':
      case 'shift-left':
        t.toggleAdjacentPrevious();
        return true;
      case 'ctrl-up':
      case 'ctrl-right':
        if (t.hasFocusObject()) t.focusNextObject();
        return true;
      case 'ctrl-down':
      case 'ctrl-left':
        if (t.hasFocusObject()) t.focusPreviousObject();
        return true;
      case 'space':
        if (t.hasFocusObject()) t.toggleFocusedObject();
        return true;
      default:
        return false;
    }
  }

  destroy(): void {
    this.destroyed = true;
  }
}
