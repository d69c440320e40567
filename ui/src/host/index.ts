// The page's one way to the host: commands, events and the facilities.
export { hasHostBridge, setChannel, type HostChannel, type InvokeOptions } from './channel';
export { invoke, type InvokeArgs } from './core';
export { emit, emitTo, listen, once, type EventCallback, type HostEvent, type UnlistenFn } from './event';
export {
  clearAppData,
  fileExists,
  fileSize,
  isCommandError,
  readFile,
  saveFile,
  saveImageToAppData,
  type CommandError,
} from './commands';
export {
  app,
  currentWindow,
  dialog,
  opener,
  path,
  process,
  StateFlags,
  windowState,
  type DialogFilter,
} from './facilities';
export { Store, type StoreOptions } from './store';
