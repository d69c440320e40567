// What the canvas's key events do: moves go to the key-move accumulator, selection keys to the
// arrow-key selection handler, Delete deletes and Ctrl+A selects all in the current display mode.
// While a dialog is open or the preview runs, none of these acts.
import type { ActivityMode, QorKeyboardEvent } from '@/state/editorChannels';
import { ArrowKeySelectionHandler, type KeyboardSelectionTarget } from './ArrowKeySelectionHandler';
import { KEY_MOVES } from './keyMap';
import { KeyMoveAccumulator } from './KeyMoveAccumulator';

export interface KeyboardShortcutTarget extends KeyboardSelectionTarget {
  moveObjectsByKey(vector: { x: number; y: number }): void;
  deleteObjects(): void;
  selectAllObjects(): void;
}

export interface KeyContext {
  isDialogOpen: boolean;
  activityMode: ActivityMode;
}

export class KeyboardShortcutHandler {
  private readonly moves: KeyMoveAccumulator;
  private readonly selection: ArrowKeySelectionHandler;
  private destroyed = false;

  constructor(private readonly target: KeyboardShortcutTarget) {
    this.moves = new KeyMoveAccumulator((v) => target.moveObjectsByKey(v));
    this.selection = new ArrowKeySelectionHandler(target);
  }

  handle(event: QorKeyboardEvent | null, context: KeyContext): void {
    if (!event || this.destroyed) return;
    if (context.isDialogOpen || context.activityMode === 'preview') return;
    const { type } = event;
    if (type in KEY_MOVES) {
      this.moves.handle(type);
      return;
    }
    if (this.selection.handle(type)) return;
    if (type === 'delete') this.target.deleteObjects();
    else if (type === 'ctrl-a') this.target.selectAllObjects();
  }

  destroy(): void {
    this.destroyed = true;
    this.moves.destroy();
    this.selection.destroy();
  }
}
