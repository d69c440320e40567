// The open program file and its unsaved-changes flag.
import { useChannel } from './channel';

export interface QorFileInfo {
  path: string;
  comment: string;
}

export function useQorFileInfo() {
  return useChannel<QorFileInfo>('QorFileInfo', () => ({ path: '', comment: '' }));
}

export function useIsDirty() {
  return useChannel<boolean>('is-dirty', false);
}

/** The window title's name for a path: the last component up to its first point. */
export function fileTitleName(path: string): string {
  const last = path.split(/[/\\]/).pop() ?? '';
  const dot = last.indexOf('.');
  return dot < 0 ? last : last.slice(0, dot);
}
