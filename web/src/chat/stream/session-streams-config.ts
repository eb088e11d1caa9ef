import { sessionStore } from '../../session/sessionStore';
import { apiSessionStreamTransport } from './api-transport';
import type { SessionStreamTransport } from './transport';

export type StreamSleep = (ms: number, wake: { onWake?: () => void }) => Promise<void>;

export interface SessionStreamsConfig {
  transport: SessionStreamTransport;
  /** The session store's current workspace ("" when none). */
  currentWorkspace: () => string;
  sleep: StreamSleep;
  logError: (...args: unknown[]) => void;
}

/** Waits, but returns early when the controller is stopped. */
export const defaultStreamSleep: StreamSleep = (ms, wake) =>
  new Promise((resolve) => {
    const timer = setTimeout(done, ms);
    function done() {
      clearTimeout(timer);
      wake.onWake = undefined;
      resolve();
    }
    wake.onWake = done;
  });

export const sessionStreamsConfig: SessionStreamsConfig = {
  transport: apiSessionStreamTransport,
  currentWorkspace: () => sessionStore.get().currentWorkspaceUuid ?? '',
  sleep: defaultStreamSleep,
  logError: (...args) => console.error(...args),
};

export function configureSessionStreams(patch: Partial<SessionStreamsConfig>): void {
  Object.assign(sessionStreamsConfig, patch);
}
