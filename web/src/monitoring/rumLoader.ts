// The always-present monitoring loader. Monitoring is on only when the build names an
// environment and a version and the runtime configuration supplies the monitoring settings;
// the library module is loaded only then, from our own bundle. Every operation is safe to call
// while monitoring is off, and nothing here is awaited by boot or the sign-in gate.
import type { ErrorInfo } from 'react';

import { setRenderErrorReporter, type RenderErrorKind } from '../boot/renderErrorCallbacks';
import { appConfig } from '../config';
import { useSessionStore } from '../session/sessionStore';
import type { RumLibrary, RumLibraryModule } from './rumLibrary';

type LoaderState = 'not-loaded' | 'loading' | 'active' | 'failed';

let state: LoaderState = 'not-loaded';
let library: RumLibrary | null = null;
let loading: Promise<boolean> | null = null;
let lastView: { name: string; pathname: string } | null = null;
let pendingView: { name: string; pathname: string } | null = null;
let pendingReplay = false;
let replayRunning = false;

function loadModule(): Promise<RumLibraryModule | null> {
  // Only the monitoring test build carries a library; the product bundle has none, so this
  // branch and its chunk disappear from it.
  if (import.meta.env.MODE === 'rum-test') return import('./testing/rumTestLibrary');
  return Promise.resolve(null);
}

function watchSession(): void {
  useSessionStore.subscribe((current, previous) => {
    if (current.bootstrapStatus === 'ready' && previous.bootstrapStatus !== 'ready') {
      refreshRumRouteView();
      startRumSessionReplayRecording();
    }
    if (!current.authToken && previous.authToken) stopRumSessionReplayRecording();
  });
}

async function activate(): Promise<boolean> {
  const config = appConfig.rum;
  if (!config) return false;
  let module: RumLibraryModule | null;
  try {
    module = await loadModule();
  } catch {
    console.error('[RUM] Dynamic module load failed');
    state = 'failed';
    return false;
  }
  if (!module) {
    state = 'failed';
    return false;
  }
  let cleaner: typeof import('./rumEventCleaner');
  try {
    cleaner = await import('./rumEventCleaner');
  } catch {
    console.error('[RUM] Dynamic module load failed');
    state = 'failed';
    return false;
  }
  try {
    library = module.startRumLibrary({ config, service: 'vorn-front', brand: appConfig.productBrand, beforeSend: (event) => cleaner.cleanRumEvent(event) });
  } catch {
    console.error('[RUM] Initialization failed');
    state = 'failed';
    return false;
  }
  state = 'active';
  setRenderErrorReporter((kind, error, info) => reportReactErrorToRum(error, info, kind));
  watchSession();
  if (pendingView) library.startView(pendingView.name, pendingView.pathname);
  pendingView = null;
  if (pendingReplay) startRumSessionReplayRecording();
  return true;
}

/** Loads and starts monitoring once; answers whether it is active. */
export function initializeRum(): Promise<boolean> {
  if (state === 'active') return Promise.resolve(true);
  if (state === 'failed' || !appConfig.rum) return Promise.resolve(false);
  if (!loading) {
    state = 'loading';
    loading = activate();
  }
  return loading;
}

export function trackRumRouteView(name: string, pathname: string): void {
  const view = { name, pathname: pathname.split(/[?#]/, 1)[0] ?? pathname };
  lastView = view;
  if (state === 'active' && library) library.startView(view.name, view.pathname);
  else if (state !== 'failed') pendingView = view;
}

export function refreshRumRouteView(): void {
  if (lastView) trackRumRouteView(lastView.name, lastView.pathname);
}

export function startRumSessionReplayRecording(): void {
  const config = appConfig.rum;
  if (!config || config.sessionReplaySampleRate <= 0 || replayRunning) return;
  if (state !== 'active' || !library) {
    pendingReplay = state !== 'failed';
    return;
  }
  try {
    library.startSessionReplay();
    replayRunning = true;
  } catch {
    console.error('[RUM] Session Replay start failed');
  }
  pendingReplay = false;
}

export function stopRumSessionReplayRecording(): void {
  pendingReplay = false;
  if (!replayRunning || !library) return;
  try {
    library.stopSessionReplay();
  } catch {
    console.error('[RUM] Session Replay stop failed');
  }
  replayRunning = false;
}

export function reportReactErrorToRum(error: unknown, info: ErrorInfo | null, kind: RenderErrorKind): void {
  if (state !== 'active' || !library) return;
  library.addError(error, { error_kind: kind, component_stack: info?.componentStack ?? undefined });
}

/** Sends the report-display action; the chat's counter decides that a display is new. */
export function trackReportDisplayAction(outcome: 'displayed' | string): void {
  if (state !== 'active' || !library) return;
  library.addAction('ui_report_display', { report_outcome: outcome === 'displayed' ? 'displayed' : 'fallback', report_reason: outcome === 'displayed' ? 'none' : outcome });
}
