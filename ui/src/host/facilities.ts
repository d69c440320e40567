// Wrappers of the framework's facilities open to the page.
import { currentWindowLabel } from './channel';
import { invoke } from './core';
import { listen, type UnlistenFn } from './event';

export const app = {
  getName: () => invoke<string>('plugin:app|name'),
  getVersion: () => invoke<string>('plugin:app|version'),
  getIdentifier: () => invoke<string>('plugin:app|identifier'),
};

export type MessageKind = 'info' | 'warning' | 'error';

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
  buttons?: 'Ok' | 'OkCancel' | 'YesNo' | 'YesNoCancel' | { ok?: string; cancel?: string; yes?: string; no?: string };
}

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
  multiple?: boolean;
  directory?: boolean;
}

export interface SaveOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
  canCreateDirectories?: boolean;
}

export const dialog = {
  /** Resolves with the pressed button: "Ok", "Cancel", "Yes", "No" or a custom label. */
  message: (message: string, options: MessageOptions = {}) =>
    invoke<string>('plugin:dialog|message', { message, ...options }),
  open: (options: OpenOptions = {}) => invoke<string | string[] | null>('plugin:dialog|open', { options }),
  save: (options: SaveOptions = {}) => invoke<string | null>('plugin:dialog|save', { options }),
};

export const path = {
  /** The user's documents folder. */
  documentDir: () => invoke<string>('plugin:path|resolve_directory', { directory: 'Document' }),
};

export const process = {
  exit: (code = 0) => invoke<void>('plugin:process|exit', { code }),
  relaunch: () => invoke<void>('plugin:process|restart'),
};

export const opener = {
  /** Opens an address in the user's browser; addresses outside the allowed ones are refused. */
  openUrl: (url: string) => invoke<void>('plugin:opener|open_url', { url }),
};

export interface PhysicalSize {
  width: number;
  height: number;
}

export interface CloseRequestedEvent {
  preventDefault(): void;
  isPreventDefault(): boolean;
}

const closeRequested = 'velmora://close-requested';

export function currentWindow() {
  const label = currentWindowLabel();
  const call = <T>(op: string, args: Record<string, unknown> = {}) =>
    invoke<T>(`plugin:window|${op}`, { label, ...args });
  return {
    label,
    title: () => call<string>('title'),
    setTitle: (value: string) => call<void>('set_title', { value }),
    close: () => call<void>('close'),
    destroy: () => call<void>('destroy'),
    innerSize: () => call<PhysicalSize>('inner_size'),
    outerSize: () => call<PhysicalSize>('outer_size'),
    isMaximized: () => call<boolean>('is_maximized'),
    toggleMaximize: () => call<void>('internal_toggle_maximize'),
    scaleFactor: () => call<number>('scale_factor'),
    theme: () => call<'light' | 'dark'>('theme'),
    /** The handler may prevent the close; otherwise the window is destroyed afterwards. */
    onCloseRequested: (handler: (event: CloseRequestedEvent) => void | Promise<void>): Promise<UnlistenFn> =>
      listen(closeRequested, async () => {
        let prevented = false;
        const event: CloseRequestedEvent = {
          preventDefault: () => {
            prevented = true;
          },
          isPreventDefault: () => prevented,
        };
        await handler(event);
        if (!prevented) await call<void>('destroy');
      }),
  };
}

export const StateFlags = {
  SIZE: 1,
  POSITION: 2,
  MAXIMIZED: 4,
  VISIBLE: 8,
  DECORATIONS: 16,
  FULLSCREEN: 32,
  ALL: 63,
} as const;

export const windowState = {
  filename: () => invoke<string>('plugin:window-state|filename'),
  save: (flags: number = StateFlags.ALL) => invoke<void>('plugin:window-state|save_window_state', { flags }),
  restore: (label: string, flags: number = StateFlags.ALL) =>
    invoke<void>('plugin:window-state|restore_state', { label, flags }),
};
