import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';
import { resetHttpClientSettings } from '../../http/settings';
import { clearOutputProjectionCache } from '../projection/projection-cache';
import { apiSessionStreamTransport } from '../stream/api-transport';
import { resetSessionStreamsForTests } from '../stream/session-stream-controller';
import { configureSessionStreams, defaultStreamSleep } from '../stream/session-streams-config';
import type { SessionStreamTransport } from '../stream/transport';
import { startLoopbackBackend, type LoopbackBackend } from './loopback';

export interface LoopbackStreams {
  backend: LoopbackBackend;
  /** What the controller logged in the current test, one entry per call. */
  failures: unknown[][];
}

/**
 * Runs the file's session streams against the loopback backend over real HTTP: the backend starts
 * once, each test starts with fresh streams and an empty failure log, and the back-off keeps its
 * shape while the clock runs 200 times faster.
 */
export function withLoopbackSessionStreams(transport: () => SessionStreamTransport = () => apiSessionStreamTransport): LoopbackStreams {
  const streams = { failures: [] } as unknown as LoopbackStreams;
  beforeAll(async () => {
    streams.backend = await startLoopbackBackend();
  });
  afterAll(async () => {
    await streams.backend.close();
    resetHttpClientSettings();
  });
  beforeEach(() => {
    streams.failures = [];
    configureSessionStreams({
      transport: transport(),
      currentWorkspace: () => 'ws-loopback',
      sleep: (ms, wake) => defaultStreamSleep(ms / 200, wake),
      logError: (...args) => streams.failures.push(args),
    });
  });
  afterEach(() => {
    resetSessionStreamsForTests();
    clearOutputProjectionCache();
    configureSessionStreams({ sleep: defaultStreamSleep });
  });
  return streams;
}
