// The page's one door to the engine.
export { getProgrammer, initProgrammer, loadProgrammer, ENGINE_MODULE_URL } from './loader';
export { useEditError, makeEditErrors, EDIT_ERROR_MESSAGE_KEYS, EDIT_ERROR_LIFE_MS } from './editError';
export * from './enums';
export type * from './qorlib';
export { TARGET_FILE } from './qorlib';
