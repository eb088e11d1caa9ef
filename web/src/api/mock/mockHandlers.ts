// Small handler builders shared by every area of the in-page backend.
import type { ApiMockHandler, ApiOperationArgs } from '../dispatcher';
import { adaptMockTemplate } from './adaptTemplate';
import { mockListReply, mockStreamReply, requestedEventTypes, type MockListTemplate } from './mockReplies';

export type MockHandlerMap = Record<string, ApiMockHandler>;

/** Answers a copy of the template adapted to the call. */
export function answer(template: unknown): ApiMockHandler {
  return (args) => adaptMockTemplate(template, args);
}

/** Answers one page of the list the template's first row stands for. */
export function answerList(template: MockListTemplate, rowsKey?: string): ApiMockHandler {
  return (args) => mockListReply(template, args, rowsKey);
}

/** Answers the template as the record the path names: its `uuid` is the one asked for. */
export function answerRecord(template: Record<string, unknown>, idParam: string): ApiMockHandler {
  return (args) => {
    const reply = adaptMockTemplate(template, args);
    const id = args.pathParams[idParam];
    return id === undefined ? reply : { ...reply, uuid: String(id) };
  };
}

/** Waits until the call is cancelled; a mock stream stays open like a quiet connection. */
function untilAborted(signal: AbortSignal | undefined): Promise<void> {
  return new Promise((resolve) => {
    if (!signal) return;
    if (signal.aborted) resolve();
    else signal.addEventListener('abort', () => resolve(), { once: true });
  });
}

/**
 * Answers a stream: one event per requested type (else the template's single event), then stays
 * open until the caller lets go, so that a client which reconnects on every end does not spin.
 */
export function answerStream(template: Record<string, unknown>): ApiMockHandler {
  return (args: ApiOperationArgs) =>
    (async function* events() {
      yield* mockStreamReply(template, args, requestedEventTypes(args));
      await untilAborted(args.envelopeOptions.signal);
    })();
}
