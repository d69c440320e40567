// The editing keys of the editor page as named key events. The rows are tested in order and the
// first match wins (Ctrl+S is "ctrl-s", never the move key "s"); letters are compared without
// regard to case, "Ctrl" is Control or Command. Keys typed into a text field are not editing keys.

export interface KeyLike {
  key: string;
  ctrlKey?: boolean;
  metaKey?: boolean;
  shiftKey?: boolean;
  altKey?: boolean;
}

export interface KeyEventMatch {
  type: string;
  /** The browser's default action is prevented. */
  prevent: boolean;
  /** The keyboard hint is shown for it. */
  hint: boolean;
}

const ARROWS: Record<string, string> = {
  ArrowUp: 'up',
  ArrowDown: 'down',
  ArrowLeft: 'left',
  ArrowRight: 'right',
};

const MOVE_LETTERS = new Set(['w', 'a', 's', 'd']);
const CTRL_LETTERS = new Map([
  ['a', true],
  ['s', true],
  ['c', false],
  ['x', false],
  ['v', false],
  ['z', false],
  ['y', false],
]);

const match = (type: string, prevent = false, hint = false): KeyEventMatch => ({ type, prevent, hint });

/** The editing key event of a key press, or null. */
export function editingKeyEvent(e: KeyLike): KeyEventMatch | null {
  const ctrl = !!(e.ctrlKey || e.metaKey);
  const shift = !!e.shiftKey;
  const letter = e.key.length === 1 ? e.key.toLowerCase() : '';
  const arrow = ARROWS[e.key];
  if (ctrl && !shift && CTRL_LETTERS.has(letter)) return match(`ctrl-${letter}`, CTRL_LETTERS.get(letter));
  if (ctrl && arrow) return match(`ctrl-${arrow}`, true);
  if (shift && arrow) return match(`shift-${arrow}`);
  if (arrow) return match(`arrow-${arrow}`, false, true);
  if (shift && MOVE_LETTERS.has(letter)) return match(`shift-${letter}`, false, true);
  if (MOVE_LETTERS.has(letter)) return match(letter, false, true);
  switch (e.key) {
    case ' ':
      return match('space', true);
    case 'Delete':
      return match('delete');
    case 'Backspace':
      return match('backspace', true);
    case 'Enter':
      return match('enter');
    case 'Home':
      return match('home');
    default:
      return null;
  }
}

/** Whether the element takes typed text (keys pressed there are not editing keys). */
export function isTextEntry(target: EventTarget | null): boolean {
  const el = target as HTMLElement | null;
  if (!el || typeof el.tagName !== 'string') return false;
  const tag = el.tagName.toLowerCase();
  return tag === 'input' || tag === 'textarea' || el.isContentEditable === true;
}

/** The key moves (units, y up): W, A, S, D 10 units, with Shift 50. */
export const KEY_MOVES: Readonly<Record<string, { x: number; y: number }>> = {
  w: { x: 0, y: 10 },
  s: { x: 0, y: -10 },
  a: { x: -10, y: 0 },
  d: { x: 10, y: 0 },
  'shift-w': { x: 0, y: 50 },
  'shift-s': { x: 0, y: -50 },
  'shift-a': { x: -50, y: 0 },
  'shift-d': { x: 50, y: 0 },
};

export const SELECTION_KEYS = [
  'arrow-up',
  'arrow-down',
  'arrow-left',
  'arrow-right',
  'shift-up',
  'shift-down',
  'shift-left',
  'shift-right',
  'ctrl-up',
  'ctrl-down',
  'ctrl-left',
  'ctrl-right',
  'space',
] as const;

/** The key events the canvas handles itself: moves, keyboard selection, select all and delete. */
export const CANVAS_KEY_TYPES: ReadonlySet<string> = new Set([
  ...Object.keys(KEY_MOVES),
  ...SELECTION_KEYS,
  'ctrl-a',
  'delete',
]);
