import { SESSION_STREAM_EVENT_TYPES } from '../events/event-types';

/** Body of POST /api/v1/sessions/{session_uuid}/stream, in the order the backend expects. */
export interface SessionStreamRequestBody {
  capabilities: { agent_output_stream: 'v1' };
  filters: { event_type: readonly string[] };
  last_sequence?: number;
  last_event_uuid?: string;
  skip_history: false;
}

export function sessionStreamRequestBody(lastSequence: number, lastEventUuid: string | undefined): SessionStreamRequestBody {
  return {
    capabilities: { agent_output_stream: 'v1' },
    filters: { event_type: SESSION_STREAM_EVENT_TYPES },
    ...(lastSequence > 0 ? { last_sequence: lastSequence } : lastEventUuid !== undefined ? { last_event_uuid: lastEventUuid } : {}),
    skip_history: false,
  };
}

/** How the controller opens one connection; production goes through the operation catalogue. */
export interface SessionStreamTransport {
  open(sessionUuid: string, body: SessionStreamRequestBody, signal: AbortSignal): Promise<AsyncIterator<unknown>> | AsyncIterator<unknown>;
}
