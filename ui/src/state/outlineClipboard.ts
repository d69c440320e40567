// Whether outlines wait on the clipboard, and how they got there. The outlines themselves are
// held by the outline controller and, after a cut, by the engine.
import { onMounted, onUnmounted, ref, type Ref } from 'vue';

export const OutlineClipboardState = {
  NONE: 'none',
  /** Outlines were copied and wait to be pasted. */
  OUTLINE_COPY: 'outline:copy',
  /** Outlines were cut into the engine's clipboard and wait to be pasted. */
  OUTLINE_CUT: 'outline:cut',
} as const;

export type OutlineClipboardState = (typeof OutlineClipboardState)[keyof typeof OutlineClipboardState];

export type OutlineClipboardListener = (state: OutlineClipboardState) => void;

export class OutlineClipboard {
  private static instance: OutlineClipboard | null = null;

  private state: OutlineClipboardState = OutlineClipboardState.NONE;
  private readonly listeners = new Set<OutlineClipboardListener>();

  /** The page's one clipboard state, made on first use. */
  static getInstance(): OutlineClipboard {
    OutlineClipboard.instance ??= new OutlineClipboard();
    return OutlineClipboard.instance;
  }

  getState(): OutlineClipboardState {
    return this.state;
  }

  /** Stores the state and tells the listeners, only when it differs from the current one. */
  setState(state: OutlineClipboardState): void {
    if (state === this.state) return;
    this.state = state;
    for (const listener of [...this.listeners]) listener(state);
  }

  reset(): void {
    this.setState(OutlineClipboardState.NONE);
  }

  isCopying(): boolean {
    return this.state === OutlineClipboardState.OUTLINE_COPY;
  }

  isCutting(): boolean {
    return this.state === OutlineClipboardState.OUTLINE_CUT;
  }

  /** Adds a listener; the returned function removes it. */
  subscribe(listener: OutlineClipboardListener): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Forgets the instance (tests). */
  static resetInstance(): void {
    OutlineClipboard.instance = null;
  }
}

export function useOutlineClipboard(): OutlineClipboard {
  return OutlineClipboard.getInstance();
}

/** For components: true while copied or cut outlines wait to be pasted; follows the clipboard while mounted. */
export function usePasteAvailable(): Ref<boolean> {
  const clipboard = OutlineClipboard.getInstance();
  const available = () => clipboard.isCopying() || clipboard.isCutting();
  const pasteAvailable = ref(available());
  let unsubscribe: (() => void) | null = null;
  onMounted(() => {
    pasteAvailable.value = available();
    unsubscribe = clipboard.subscribe(() => {
      pasteAvailable.value = available();
    });
  });
  onUnmounted(() => {
    unsubscribe?.();
    unsubscribe = null;
  });
  return pasteAvailable;
}
