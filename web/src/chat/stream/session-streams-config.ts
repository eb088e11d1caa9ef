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
  /**
   * Called when handling one event failed (a normaliser, the projection or a subscriber threw).
   * The event is skipped and the connection and the round go on.
   */
  reportEventError: (error: unknown, event: unknown) => void;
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
  reportEventError: (error) => {
    console.error('[ChatPlayground - Stream event failed]:', error);
    // Under test a failure stays visible: it is raised again outside the stream, where the test
    // runner reports it, while the stream itself goes on as it does for users.
    if (import.meta.env.MODE === 'test') {
      queueMicrotask(() => {
        throw error;
      });
    }
  },
};

/** Runs one step of handling an event; a failure is reported and the event's step is skipped. */
export function isolateEventStep(event: unknown, step: () => void): void {
  try {
    step();
  } catch (error) {
    sessionStreamsConfig.reportEventError(error, event);
  }
}

export function configureSessionStreams(patch: Partial<SessionStreamsConfig>): void {
  Object.assign(sessionStreamsConfig, patch);
}
