import '../http/schemaPolicy';
import { z } from 'zod';

import { looseRecord } from '../api/replies';

/** An event of the user event hub. */
export interface UserEvent {
  type: string;
  payload: Record<string, unknown>;
}

const plainObject = z.record(z.string(), z.unknown());
const nonEmptyText = z.string().trim().min(1);

/**
 * One stream line as a UserEvent: `type` else `event_type`; `payload` when it is an object,
 * else the line itself. Null when there is no type or no object payload.
 */
export function toUserEvent(line: unknown): UserEvent | null {
  const record = plainObject.safeParse(line);
  if (!record.success) return null;
  const type = nonEmptyText.safeParse(record.data.type);
  const eventType = nonEmptyText.safeParse(record.data.event_type);
  const name = type.success ? type.data : eventType.success ? eventType.data : null;
  if (name === null) return null;
  const payload = plainObject.safeParse(record.data.payload);
  return { type: name, payload: payload.success ? payload.data : record.data };
}

const text = z.string().optional().catch(undefined);

export const sessionUpdatedSchema = looseRecord({
  session_uuid: text,
  name: text,
  title: text,
  last_message_at: text,
  last_message_preview: text,
  updated_at: text,
});
export type SessionUpdated = z.infer<typeof sessionUpdatedSchema>;

/** "session_updated": the fields the views read; anything malformed reads as absent. */
export function readSessionUpdated(payload: Record<string, unknown>): SessionUpdated {
  return sessionUpdatedSchema.parse(payload);
}

export interface SessionUnreadChanged {
  session_uuid: string | undefined;
  unread_count: number;
  mentioned_me: boolean;
}

/** "session_unread_changed": the count is floored and at least 0; the mark only when literally true. */
export function readSessionUnreadChanged(payload: Record<string, unknown>): SessionUnreadChanged {
  const count = payload.unread_count;
  return {
    session_uuid: text.parse(payload.session_uuid),
    unread_count: typeof count === 'number' && Number.isFinite(count) ? Math.max(0, Math.floor(count)) : 0,
    mentioned_me: payload.mentioned_me === true,
  };
}

export interface AgentResourceStatusChanged {
  agent_uuid: string | undefined;
  resource_type: 'skills' | 'mcps' | undefined;
  resource_uuid: string | undefined;
}

/** "agent_resource_status_changed": read from `metadata` when that is an object. */
export function readAgentResourceStatusChanged(payload: Record<string, unknown>): AgentResourceStatusChanged {
  const metadata = plainObject.safeParse(payload.metadata);
  const source = metadata.success ? metadata.data : payload;
  const kind = source.resource_type;
  return {
    agent_uuid: text.parse(source.agent_uuid),
    resource_type: kind === 'skills' || kind === 'mcps' ? kind : undefined,
    resource_uuid: text.parse(source.resource_uuid) ?? text.parse(source.skill_uuid) ?? text.parse(source.mcp_uuid),
  };
}
