import { describe, expect, it } from 'vitest';

import { agentTaskItemOf, type AgentTaskItem } from '../model/agentTaskItem';
import type { AgentTaskSnapshot, TaskListState } from '../model/agentTaskStore';
import { replyRunSnapshotsOf, titlePatchOf } from './useAgentTaskInputs';

const row = (uuid: string, runs?: unknown[], extra: Record<string, unknown> = {}) =>
  agentTaskItemOf({ session_uuid: uuid, name: uuid, updated_at: '2026-03-01T00:00:00Z', ...extra }, runs ? { reply_runs: runs } : undefined) as AgentTaskItem;
const list = (rows: AgentTaskItem[]): TaskListState => ({ rows, pages: 1, hasMore: false, loading: false, loadingMore: false, error: false, moreError: false, loaded: true });
const snapshot = (active: AgentTaskItem[], completed: AgentTaskItem[]): AgentTaskSnapshot => ({ active: list(active), completed: list(completed), pending: new Set(), unread: new Set(), settledRuns: new Map() });

describe('what the chat reads from the task list', () => {
  it('reply runs per session, the active row winning, rows without runs left out', () => {
    const state = snapshot([row('a', [{ reply_run_id: 'r1', status: 'running', revision: 2, last_event_sequence: 9 }]), row('b')], [row('a', [{ reply_run_id: 'old', status: 'completed' }]), row('c', [])]);
    expect(replyRunSnapshotsOf(state)).toEqual([
      { sessionUuid: 'a', replyRuns: [{ id: 'r1', lastEventSequence: 9, revision: 2, status: 'running' }] },
      { sessionUuid: 'c', replyRuns: [] },
    ]);
  });

  it.each([
    ['an active row', 'a', { sessionUuid: 'a', title: 'Named', updatedAt: '2026-03-01T00:00:00Z' }],
    ['a completed row', 'c', { sessionUuid: 'c', title: 'c', updatedAt: '2026-03-01T00:00:00Z' }],
    ['an unlisted session', 'zz', null],
    ['no open session', null, null],
  ])('title patch for %s', (_name, open, expected) => {
    expect(titlePatchOf(snapshot([row('a', undefined, { name: 'Named' })], [row('c')]), open)).toEqual(expected);
  });
});
