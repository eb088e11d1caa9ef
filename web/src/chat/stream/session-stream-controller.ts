import { LruMap } from '../events/bounded';
import {
  REPLY_REPLAY_BEGIN,
  REPLY_REPLAY_END,
  SESSION_HYDRATION_BEGIN,
  SESSION_HYDRATION_END,
} from '../events/event-types';
import { isRecord } from '../events/read';
import { abortError, isAbortError } from '../events/round-waiting';
import { effectiveEventType, eventSequenceOf, eventUuidOf, type SessionStreamEvent } from '../events/session-stream-event';
import { DEMO_SESSION_ID } from '../helpers/approval-mode';
import { normalizeFormalMessage, normalizeSessionSummary } from '../messages/normalize-message';
import { RuntimeNoticeRegistry } from '../notices/runtime-notices';
import type { AgentOutputProjection } from '../projection/agent-output-projection';
import { isAgentOutputStreamEvent } from '../projection/agent-output-projection';
import { OutputSequenceGapError } from '../projection/output-types';
import { getAgentOutputProjection } from '../projection/projection-cache';
import { replyRunFromEvent } from '../reply-runs/reply-run';
import { normalizeToolCallStatus } from '../tools/tool-call';
import { isolateEventStep, sessionStreamsConfig } from './session-streams-config';
import { StreamSubscription } from './subscription';
import { sessionStreamRequestBody } from './transport';

export const STREAM_MAX_CONSECUTIVE_FAILURES = 20;
export const STREAM_MAX_OUTPUT_RECOVERIES = 20;
export const STREAM_CLOSE_DELAY_MS = 400;
export const STREAM_RETRY_BASE_MS = 1_000;
export const STREAM_RETRY_MAX_MS = 10_000;
const DISCONNECTED = 'Chat session stream disconnected';

/** Ends every subscription of a session whose stream could not be kept up. */
export class SessionStreamFailedError extends Error {
  constructor(readonly sessionUuid: string, readonly failures: number) {
    super(`Chat session stream failed after ${failures} connection attempts`);
    this.name = 'SessionStreamFailedError';
  }
}

interface SessionCursor {
  sequence: number;
  noticeHistory?: { workspaceUuid: string; registry: RuntimeNoticeRegistry };
}

/** Last applied sequence per session, kept for 256 sessions beyond their controllers' lives. */
const sessionStreamCursors = new LruMap<string, SessionCursor>();
const controllers = new Map<string, SessionStreamController>();
const openConnections = new Map<string, Set<AbortController>>();

function registerConnection(sessionUuid: string, handle: AbortController): void {
  let set = openConnections.get(sessionUuid);
  if (!set) openConnections.set(sessionUuid, (set = new Set()));
  set.add(handle);
}

function unregisterConnection(sessionUuid: string, handle: AbortController): void {
  const set = openConnections.get(sessionUuid);
  set?.delete(handle);
  if (set && set.size === 0) openConnections.delete(sessionUuid);
}

function normalizeSessionId(sessionUuid: string): string {
  return sessionUuid.trim() || DEMO_SESSION_ID;
}

type ApplyMode = 'live' | 'replay';

export class SessionStreamController {
  readonly workspaceUuid: string;
  readonly outputProjection: AgentOutputProjection;
  releaseOutputProjection: (() => void) | undefined;
  runtimeNotices: RuntimeNoticeRegistry;
  readonly subscribers = new Map<string, StreamSubscription<SessionStreamEvent>>();
  runPromise: Promise<void> | undefined;
  activeIterator: AsyncIterator<unknown> | undefined;
  streamAbortController: AbortController | undefined;
  closeTimer: ReturnType<typeof setTimeout> | undefined;
  shouldStop = false;
  lastSequence: number;
  lastEventUuid: string | undefined;
  consecutiveFailureCount = 0;
  outputRecoveryCount = 0;
  hydrationBuffer: SessionStreamEvent[] | undefined;
  replayBuffer: SessionStreamEvent[] | undefined;
  readonly #wake: { onWake?: () => void } = {};

  constructor(readonly sessionUuid: string, workspaceUuid: string) {
    this.workspaceUuid = workspaceUuid;
    this.outputProjection = getAgentOutputProjection(workspaceUuid, sessionUuid);
    this.releaseOutputProjection = this.outputProjection.subscribe(() => undefined);
    const cursor = sessionStreamCursors.peek(sessionUuid);
    this.lastSequence = cursor?.sequence ?? 0;
    const parked = cursor?.noticeHistory;
    if (parked && parked.workspaceUuid === workspaceUuid) {
      this.runtimeNotices = parked.registry;
      delete cursor.noticeHistory;
    } else {
      this.runtimeNotices = new RuntimeNoticeRegistry(sessionUuid);
    }
  }

  subscribe(): StreamSubscription<SessionStreamEvent> {
    const subscription = new StreamSubscription<SessionStreamEvent>((leaving) => this.#unsubscribe(leaving));
    this.subscribers.set(subscription.id, subscription);
    this.#ensureRunning();
    return subscription;
  }

  revive(): void {
    this.shouldStop = false;
    if (this.closeTimer !== undefined) clearTimeout(this.closeTimer);
    this.closeTimer = undefined;
  }

  #ensureRunning(): void {
    if (this.runPromise) return;
    this.runPromise = this.#readLoop().finally(() => this.#afterLoop());
  }

  #afterLoop(): void {
    this.runPromise = undefined;
    if (this.subscribers.size === 0) {
      this.release();
      if (controllers.get(this.sessionUuid) === this) controllers.delete(this.sessionUuid);
    } else if (!this.shouldStop) {
      // A subscriber arrived while an aborted loop was winding down: serve it with a new loop.
      this.#ensureRunning();
    }
  }

  release(): void {
    this.releaseOutputProjection?.();
    this.releaseOutputProjection = undefined;
  }

  #unsubscribe(subscription: StreamSubscription<SessionStreamEvent>): void {
    if (!this.subscribers.has(subscription.id)) return;
    subscription.close();
    this.subscribers.delete(subscription.id);
    if (this.subscribers.size > 0) return;
    this.#abortConnection();
    if (this.closeTimer === undefined) {
      this.closeTimer = setTimeout(() => {
        this.closeTimer = undefined;
        if (this.subscribers.size === 0) this.stop();
      }, STREAM_CLOSE_DELAY_MS);
    }
  }

  #abortConnection(): void {
    const handle = this.streamAbortController;
    if (!handle) return;
    handle.abort(abortError(DISCONNECTED));
    unregisterConnection(this.sessionUuid, handle);
  }

  stop(): void {
    this.shouldStop = true;
    if (this.closeTimer !== undefined) clearTimeout(this.closeTimer);
    this.closeTimer = undefined;
    this.#abortConnection();
    void this.activeIterator?.return?.();
    this.activeIterator = undefined;
    this.#wake.onWake?.();
  }

  closeSubscribers(failure?: unknown): void {
    for (const subscription of this.subscribers.values()) subscription.close(failure);
    this.subscribers.clear();
  }

  #dropBuffers(): void {
    if (!this.hydrationBuffer && !this.replayBuffer) return;
    this.hydrationBuffer = undefined;
    this.replayBuffer = undefined;
    this.lastSequence = 0;
    this.lastEventUuid = undefined;
  }

  #active(): boolean {
    return !this.shouldStop && this.subscribers.size > 0;
  }

  async #readLoop(): Promise<void> {
    const { transport, sleep, logError } = sessionStreamsConfig;
    while (this.#active()) {
      const handle = new AbortController();
      this.streamAbortController = handle;
      registerConnection(this.sessionUuid, handle);
      let productive = false;
      let gapWithoutProgress = false;
      let iterator: AsyncIterator<unknown> | undefined;
      try {
        iterator = await transport.open(this.sessionUuid, sessionStreamRequestBody(this.lastSequence, this.lastEventUuid), handle.signal);
        if (this.shouldStop) return;
        this.activeIterator = iterator;
        const startSequence = this.lastSequence;
        for (;;) {
          const result = await iterator.next();
          if (result.done) break;
          productive = true;
          const event = result.value;
          if (!isRecord(event)) continue;
          const envelope = this.#envelopeOf(event);
          if (!envelope) continue;
          const { sequence, uuid } = envelope;
          if (sequence !== undefined) {
            if (sequence <= this.lastSequence) continue;
            if (this.lastSequence > 0 && sequence > this.lastSequence + 1) {
              // Resume from the last applied event; a gap that recurs without progress counts as a failure.
              gapWithoutProgress = this.lastSequence === startSequence;
              break;
            }
            this.lastSequence = sequence;
            const cursor = sessionStreamCursors.touch(this.sessionUuid, () => ({ sequence: 0 }));
            if (sequence > cursor.sequence) cursor.sequence = sequence;
          }
          if (uuid !== undefined) this.lastEventUuid = uuid;
          try {
            this.#dispatch(event);
          } catch (error) {
            // A lost answer piece is the one failure that must reach the loop: it replays the session.
            if (error instanceof OutputSequenceGapError) throw error;
            sessionStreamsConfig.reportEventError(error, event);
          }
        }
      } catch (error) {
        if (error instanceof OutputSequenceGapError) {
          productive = false;
          this.lastSequence = 0;
          this.lastEventUuid = undefined;
          this.consecutiveFailureCount = Math.min(this.outputRecoveryCount - 1, STREAM_MAX_CONSECUTIVE_FAILURES - 1);
        } else if (isAbortError(error)) {
          return;
        } else if (!this.#active()) {
          return;
        }
        logError('[ChatPlayground - Stream connection failed]:', error);
      } finally {
        this.#dropBuffers();
        unregisterConnection(this.sessionUuid, handle);
        if (this.streamAbortController === handle) this.streamAbortController = undefined;
        if (this.activeIterator === iterator) this.activeIterator = undefined;
        void iterator?.return?.()?.catch(() => undefined);
      }
      if (!this.#active()) return;
      if (productive && !gapWithoutProgress) {
        this.consecutiveFailureCount = 0;
        await sleep(STREAM_RETRY_BASE_MS, this.#wake);
        continue;
      }
      this.consecutiveFailureCount += 1;
      if (this.consecutiveFailureCount > STREAM_MAX_CONSECUTIVE_FAILURES) {
        this.closeSubscribers(new SessionStreamFailedError(this.sessionUuid, this.consecutiveFailureCount));
        this.#dropBuffers();
        return;
      }
      await sleep(Math.min(STREAM_RETRY_BASE_MS * 2 ** (this.consecutiveFailureCount - 1), STREAM_RETRY_MAX_MS), this.#wake);
    }
  }

  /** The event's sequence and identity; an event whose envelope cannot be read is skipped. */
  #envelopeOf(event: SessionStreamEvent): { sequence: number | undefined; uuid: string | undefined } | undefined {
    try {
      return { sequence: eventSequenceOf(event), uuid: eventUuidOf(event) };
    } catch (error) {
      sessionStreamsConfig.reportEventError(error, event);
      return undefined;
    }
  }

  #dispatch(event: SessionStreamEvent): void {
    switch (effectiveEventType(event)) {
      case SESSION_HYDRATION_BEGIN:
        this.hydrationBuffer = [];
        return;
      case SESSION_HYDRATION_END: {
        const buffered = this.hydrationBuffer;
        this.hydrationBuffer = undefined;
        if (buffered) this.#applyBatch(buffered);
        return;
      }
      case REPLY_REPLAY_BEGIN:
        this.replayBuffer = [];
        return;
      case REPLY_REPLAY_END: {
        const buffered = this.replayBuffer;
        this.replayBuffer = undefined;
        if (!buffered) return;
        if (this.hydrationBuffer) this.hydrationBuffer.push(...buffered);
        else this.#applyBatch(buffered);
        return;
      }
      default:
        if (this.replayBuffer) this.replayBuffer.push(event);
        else if (this.hydrationBuffer) this.hydrationBuffer.push(event);
        else this.#apply(event, 'live');
    }
  }

  #applyBatch(events: SessionStreamEvent[]): void {
    this.outputProjection.beginBatch();
    try {
      for (const event of events) this.#apply(event, 'replay');
    } finally {
      this.outputProjection.endBatch();
    }
  }

  #apply(event: SessionStreamEvent, mode: ApplyMode): void {
    // Each step is isolated: content that one consumer cannot handle costs that consumer the
    // event, never the connection (a thrown error here would reconnect and fail running rounds).
    const type = effectiveEventType(event);
    if (type !== 'chat:agent_delta' && type !== 'heartbeat') isolateEventStep(event, () => this.runtimeNotices.observe(event, mode));
    let taken = false;
    try {
      taken = this.outputProjection.accept(event);
    } catch (error) {
      if (!(error instanceof OutputSequenceGapError)) {
        // The projection failed on this event; the other consumers still get it unless it was
        // the projection's own (an answer piece), which never reaches them.
        sessionStreamsConfig.reportEventError(error, event);
        if (isAgentOutputStreamEvent(event)) return;
      } else {
        this.outputRecoveryCount += 1;
        if (this.outputRecoveryCount <= STREAM_MAX_OUTPUT_RECOVERIES) throw error;
        return;
      }
    }
    if (taken) return;
    isolateEventStep(event, () => this.#observe(event, type));
    for (const subscription of this.subscribers.values()) isolateEventStep(event, () => subscription.push(event));
  }

  #observe(event: SessionStreamEvent, type: string | undefined): void {
    if (type === 'chat:agent_tool_call') {
      const payload = isRecord(event.payload) ? event.payload : event;
      const status = normalizeToolCallStatus(isRecord(payload.metadata) ? payload.metadata.status : undefined);
      if (status === 'running' || status === 'repair_required') this.outputProjection.observeToolCall(event);
    } else if (type === 'session_summary') {
      const summary = normalizeSessionSummary(event);
      if (summary?.replyToMessageId) {
        this.outputProjection.commitSessionSummary(summary.authorId, summary.replyToMessageId, summary.messageUuid ?? summary.id);
      }
    } else if (type === 'reply_run' || type === 'chat:agent_event') {
      const run = replyRunFromEvent(event);
      if (run) this.outputProjection.observeRun(run);
    } else {
      const formal = normalizeFormalMessage(event);
      if (formal && formal.presentation !== 'reasoning' && formal.status === 'sent') {
        this.outputProjection.sealAnswer(formal.authorId, formal.messageUuid ?? formal.id);
      }
    }
  }
}

/** The live controller of a session, made anew when the current workspace changed. */
export function getSessionStreamController(sessionUuid: string): SessionStreamController {
  const session = normalizeSessionId(sessionUuid);
  const workspace = sessionStreamsConfig.currentWorkspace() ?? '';
  const existing = controllers.get(session);
  if (existing && existing.workspaceUuid !== workspace) {
    existing.closeSubscribers();
    existing.stop();
    existing.release();
    controllers.delete(session);
  } else if (existing) {
    existing.revive();
    return existing;
  }
  const controller = new SessionStreamController(session, workspace);
  controllers.set(session, controller);
  return controller;
}

/** The session's events from now on, in applied order; leaving the iteration unsubscribes. */
export function subscribeSessionStream(sessionUuid: string): StreamSubscription<SessionStreamEvent> {
  return getSessionStreamController(sessionUuid).subscribe();
}

export function setSessionStreamCursor(sessionUuid: string, cursor: string): void {
  const text = cursor.trim();
  if (text) getSessionStreamController(sessionUuid).lastEventUuid = text;
}

export function getSessionStreamCursor(sessionUuid: string): string | undefined {
  return controllers.get(normalizeSessionId(sessionUuid))?.lastEventUuid;
}

export function seedSessionStreamSequence(sessionUuid: string, sequence: number): void {
  if (!Number.isFinite(sequence) || sequence <= 0) return;
  const cursor = sessionStreamCursors.touch(normalizeSessionId(sessionUuid), () => ({ sequence: 0 }));
  cursor.sequence = Math.max(cursor.sequence, Math.trunc(sequence));
}

export function rememberedSessionSequence(sessionUuid: string): number {
  return sessionStreamCursors.peek(normalizeSessionId(sessionUuid))?.sequence ?? 0;
}

export function getSessionRuntimeNotices(sessionUuid: string): RuntimeNoticeRegistry {
  const session = normalizeSessionId(sessionUuid);
  const workspace = sessionStreamsConfig.currentWorkspace() ?? '';
  const controller = controllers.get(session);
  if (controller && controller.workspaceUuid === workspace && controller.subscribers.size > 0) return controller.runtimeNotices;
  const cursor = sessionStreamCursors.touch(session, () => ({ sequence: 0 }));
  const registry =
    (controller && controller.workspaceUuid === workspace ? controller.runtimeNotices : undefined) ??
    (cursor.noticeHistory?.workspaceUuid === workspace ? cursor.noticeHistory.registry : undefined) ??
    new RuntimeNoticeRegistry(session);
  cursor.noticeHistory = { workspaceUuid: workspace, registry };
  return registry;
}

export function disconnectSessionStream(sessionUuid: string): void {
  const session = normalizeSessionId(sessionUuid);
  for (const handle of openConnections.get(session) ?? []) handle.abort(abortError(DISCONNECTED));
  openConnections.delete(session);
  const controller = controllers.get(session);
  if (!controller) return;
  controller.release();
  controllers.delete(session);
  controller.closeSubscribers();
  controller.stop();
  controller.runPromise = undefined;
}

/** Forgets every controller and cursor (tests only). */
export function resetSessionStreamsForTests(): void {
  for (const session of [...controllers.keys()]) disconnectSessionStream(session);
  for (const key of [...openConnections.keys()]) openConnections.delete(key);
  sessionStreamCursors.clear();
}

export function liveSessionStreamCount(): number {
  return controllers.size;
}
