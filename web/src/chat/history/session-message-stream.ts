import { isRecord } from '../events/read';
import { effectiveEventType, type SessionStreamEvent } from '../events/session-stream-event';
import { normalizeFormalMessage, normalizeSessionSummary } from '../messages/normalize-message';
import { isAgentOutputStreamEvent } from '../projection/agent-output-projection';
import { OutputSequenceGapError } from '../projection/output-types';
import { replyRunFromEvent } from '../reply-runs/reply-run';
import { getSessionRuntimeNotices, getSessionStreamController, subscribeSessionStream } from '../stream/session-stream-controller';
import { normalizeToolCallStatus } from '../tools/tool-call';

function applyReplayEvent(sessionUuid: string, event: SessionStreamEvent): void {
  const projection = getSessionStreamController(sessionUuid).outputProjection;
  const type = effectiveEventType(event);
  getSessionRuntimeNotices(sessionUuid).observe(event, 'replay');
  if (type === 'chat:agent_tool_call') {
    const payload = isRecord(event.payload) ? event.payload : event;
    const status = normalizeToolCallStatus(isRecord(payload.metadata) ? payload.metadata.status : undefined);
    if (status === 'running' || status === 'repair_required') projection.observeToolCall(event);
  }
  try {
    projection.accept(event);
  } catch (error) {
    if (!(error instanceof OutputSequenceGapError)) throw error;
  }
  const run = type === 'reply_run' || type === 'chat:agent_event' ? replyRunFromEvent(event) : undefined;
  if (run) projection.observeRun(run);
  if (type === 'session_summary') {
    const summary = normalizeSessionSummary(event);
    if (summary?.replyToMessageId) projection.commitSessionSummary(summary.authorId, summary.replyToMessageId, summary.messageUuid ?? summary.id);
    return;
  }
  const formal = normalizeFormalMessage(event);
  if (formal && formal.presentation !== 'reasoning' && formal.status === 'sent') projection.sealAnswer(formal.authorId, formal.messageUuid ?? formal.id);
}

function isHandedOn(event: SessionStreamEvent): boolean {
  return !isAgentOutputStreamEvent(event) && effectiveEventType(event) !== 'agent_config_activation';
}

/**
 * The events a chat page projects: the bootstrap's replay (applied to the live output projection
 * in one batch first), then the session's live stream. Subscribing comes first so nothing falls
 * between the two.
 */
export async function* openSessionMessageStream(sessionUuid: string, replayEvents: readonly SessionStreamEvent[]): AsyncGenerator<SessionStreamEvent> {
  const subscription = subscribeSessionStream(sessionUuid);
  try {
    if (replayEvents.length > 0) {
      const projection = getSessionStreamController(sessionUuid).outputProjection;
      projection.beginBatch();
      try {
        for (const event of replayEvents) applyReplayEvent(sessionUuid, event);
      } finally {
        projection.endBatch();
      }
      for (const event of replayEvents) if (isHandedOn(event)) yield event;
    }
    for (;;) {
      const next = await subscription.next();
      if (next.done) return;
      yield next.value;
    }
  } finally {
    await subscription.return();
  }
}
