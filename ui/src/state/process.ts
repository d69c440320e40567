// Run mode: `desktop` inside the host's web view (its bridge object is there), `browser` in a
// plain browser, where the page makes no host calls.
import { hasHostBridge } from '@/host';
import { useChannel } from './channel';

export type RunMode = 'desktop' | 'browser';

export function detectRunMode(): RunMode {
  return hasHostBridge() ? 'desktop' : 'browser';
}

/** The shared state `Process`, set once at start by the run-mode plugin. */
export function useProcess() {
  return useChannel<RunMode>('Process', detectRunMode);
}

export function isDesktop(): boolean {
  return useProcess().value === 'desktop';
}
