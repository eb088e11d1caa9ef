import { useMemo, useSyncExternalStore } from 'react';

import type { AgentTaskSnapshot } from '../model/agentTaskStore';
import { subscribeTaskStores, taskStoreOf } from './agentTaskBridge';

export interface SessionReplyRunSnapshot {
  sessionUuid: string;
  replyRuns: Array<{ id: string; lastEventSequence: number; revision: number; status: string }>;
}

export interface SessionTitlePatch {
  sessionUuid: string;
  title: string;
  updatedAt: string | null;
}

/** The reply runs the list knows per session; a row of the active list wins over a completed one. */
export function replyRunSnapshotsOf(snapshot: AgentTaskSnapshot): SessionReplyRunSnapshot[] {
  const seen = new Set<string>();
  const out: SessionReplyRunSnapshot[] = [];
  for (const row of [...snapshot.active.rows, ...snapshot.completed.rows]) {
    if (!row.replyRuns || seen.has(row.sessionUuid)) continue;
    seen.add(row.sessionUuid);
    out.push({ sessionUuid: row.sessionUuid, replyRuns: row.replyRuns.map(({ id, lastEventSequence, revision, status }) => ({ id, lastEventSequence, revision, status })) });
  }
  return out;
}

export function titlePatchOf(snapshot: AgentTaskSnapshot, sessionUuid: string | null): SessionTitlePatch | null {
  if (!sessionUuid) return null;
  const row = snapshot.active.rows.find((item) => item.sessionUuid === sessionUuid) ?? snapshot.completed.rows.find((item) => item.sessionUuid === sessionUuid);
  return row ? { sessionUuid, title: row.title, updatedAt: row.updatedAt } : null;
}

const EMPTY: AgentTaskSnapshot | null = null;

/** What the chat of the open task reads from the list: reply runs per session and the open task's title. */
export function useAgentTaskInputs(agentUuid: string, openSessionUuid: string | null): { sessionReplyRunSnapshots: SessionReplyRunSnapshot[]; sessionTitlePatch: SessionTitlePatch | null } {
  const snapshot = useSyncExternalStore(
    (listener) => subscribeTaskStores(agentUuid, listener),
    () => taskStoreOf(agentUuid)?.getSnapshot() ?? EMPTY,
  );
  return useMemo(
    () => ({
      sessionReplyRunSnapshots: snapshot ? replyRunSnapshotsOf(snapshot) : [],
      sessionTitlePatch: snapshot ? titlePatchOf(snapshot, openSessionUuid) : null,
    }),
    [snapshot, openSessionUuid],
  );
}
