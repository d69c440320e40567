// Performance markers, written to the console while developerSettings.perfLogging is on.
import { peekChannel } from './channel';
import type { AccountSettings } from './settings';

const starts = new Map<string, number>();

function enabled(): boolean {
  return peekChannel<AccountSettings>('account-settings')?.value.developerSettings?.perfLogging === true;
}

export function perfStart(label: string): void {
  if (!enabled()) return;
  starts.set(label, performance.now());
}

/** The console line of a measured duration: its text and its style. */
export function perfLine(label: string, ms: number): [string, string] {
  const color = ms >= 500 ? '#ef5350' : ms >= 100 ? '#ffa726' : '#26c6da';
  return [`%c[PERF] ${ms.toFixed(2).padStart(7)}ms | ${label}`, `color: ${color}; font-weight: bold`];
}

export function perfEnd(label: string): void {
  if (!enabled()) return;
  const start = starts.get(label);
  if (start === undefined) {
    console.warn(`[PERF] perfEnd called without matching perfStart for "${label}"`);
    return;
  }
  starts.delete(label);
  console.log(...perfLine(label, performance.now() - start));
}
