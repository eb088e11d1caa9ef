// A task row: one chat session between the user and an agent, with its summary when known.
// Session records and summaries come from the service; anything malformed reads as absent.
import { isControlPlaneDisconnect, normalizeReplyRuns, readRecord, readString, readTrimmed, type JsonRecord, type ReplyRun } from '../../../../chat';

export type AgentTaskStatus = 'in-progress' | 'completed';

export interface AgentTaskItem {
  sessionUuid: string;
  id: string;
  title: string;
  titlePending: boolean;
  description: string;
  status: AgentTaskStatus;
  createdBy: string | null;
  updatedAt: string | null;
  lastMessageAt: string | null;
  lastMessagePreview: string;
  unreadCount: number;
  hasMention: boolean;
  replyRuns?: ReplyRun[];
}

/** Sessions of the agent's bot live in the bot view, never in the task lists. */
export const BOT_SESSION_SOURCE_TYPES: ReadonlySet<string> = new Set(['bot_main', 'bot_task']);

const ACTIVE_RUN: ReadonlySet<string> = new Set(['queued', 'dispatched', 'running', 'waiting_approval']);

export function isActiveReplyRun(run: ReplyRun): boolean {
  return ACTIVE_RUN.has(run.status);
}

/** The session's uuid: `session_uuid`, else `uuid`, else `id`, trimmed; empty when none. */
export function sessionUuidOf(session: JsonRecord): string {
  return readTrimmed(session.session_uuid) || readTrimmed(session.uuid) || readTrimmed(session.id) || '';
}

/** Every participant id the session names, from `participant_ids` and `participants[].participant_id`. */
export function participantIdsOf(session: JsonRecord): string[] {
  const ids: string[] = [];
  if (Array.isArray(session.participant_ids)) for (const id of session.participant_ids) if (typeof id === 'string') ids.push(id.trim());
  if (Array.isArray(session.participants)) {
    for (const entry of session.participants) {
      const id = readTrimmed(readRecord(entry)?.participant_id);
      if (id) ids.push(id);
    }
  }
  return ids;
}

/** Whether a listed session is one of the user's tasks with this agent. */
export function isAgentTaskSession(session: JsonRecord, agentUuid: string): boolean {
  const ids = participantIdsOf(session);
  if (!ids.includes(`agent:${agentUuid}`) && !ids.includes(agentUuid)) return false;
  const source = readString(session.source_type);
  return source === undefined || !BOT_SESSION_SOURCE_TYPES.has(source);
}

function unreadOf(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? Math.max(0, Math.floor(value)) : 0;
}

function nonBlank(value: unknown): string | null {
  return readTrimmed(value) ?? null;
}

export function agentTaskItemOf(session: JsonRecord, summary?: JsonRecord): AgentTaskItem | null {
  const sessionUuid = sessionUuidOf(session);
  if (!sessionUuid) return null;
  const metadata = readRecord(session.metadata);
  const item: AgentTaskItem = {
    sessionUuid,
    id: sessionUuid,
    title: readTrimmed(session.name) || readTrimmed(session.source_id) || sessionUuid,
    titlePending: metadata?.auto_title === true,
    description: readTrimmed(session.desc) ?? '',
    status: session.status === 'active' ? 'in-progress' : 'completed',
    createdBy: nonBlank(session.created_by),
    updatedAt: readString(session.updated_at) ?? null,
    lastMessageAt: nonBlank(summary?.last_message_at) ?? nonBlank(session.last_message_at),
    lastMessagePreview: readTrimmed(summary?.last_message_preview) ?? '',
    unreadCount: unreadOf(summary?.unread_count),
    hasMention: summary?.mentioned_me === true,
  };
  if (summary && Array.isArray(summary.reply_runs)) item.replyRuns = normalizeReplyRuns(summary.reply_runs);
  return item;
}

/** Whether a row still has a reply under way, counting runs cut by an agent disconnect. */
export function hasOpenReplyRun(item: AgentTaskItem): boolean {
  return (item.replyRuns ?? []).some((run) => isActiveReplyRun(run) || isControlPlaneDisconnect(run));
}
