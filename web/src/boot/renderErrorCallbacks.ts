import type { ErrorInfo } from 'react';

import { showStartupFailure } from './startupFailureScreen';

export type RenderErrorKind = 'caught' | 'recoverable' | 'uncaught';
export type RenderErrorReporter = (kind: RenderErrorKind, error: unknown, info: ErrorInfo) => void;

// The monitoring loader registers itself here once it is loaded; until then (always, in a
// build without monitoring settings) reports go nowhere.
let reporter: RenderErrorReporter | null = null;

export function setRenderErrorReporter(next: RenderErrorReporter | null): void {
  reporter = next;
}

function report(kind: RenderErrorKind, error: unknown, info: ErrorInfo): void {
  try {
    reporter?.(kind, error, info);
  } catch {
    // A broken reporter must not turn a handled error into a crash.
  }
}

export const renderErrorCallbacks = {
  onCaughtError(error: unknown, info: ErrorInfo) {
    report('caught', error, info);
    console.error('[React] Caught render error', error, info);
  },
  onRecoverableError(error: unknown, info: ErrorInfo) {
    report('recoverable', error, info);
    console.error('[React] Recoverable render error', error, info);
  },
  onUncaughtError(error: unknown, info: ErrorInfo) {
    report('uncaught', error, info);
    console.error('[React] Uncaught render error', error, info);
    showStartupFailure(error);
  },
};
