import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { JsonRecord } from '../../../../chat';
import type { AgentTaskPage, LoadAgentTasksInput } from '../api';
import { agentTaskItemOf, type AgentTaskItem } from './agentTaskItem';
import { AgentTaskStore, SUMMARY_FLUSH_MS } from './agentTaskStore';
import { isReplyPending } from './taskMarks';

const item = (uuid: string, extra: JsonRecord = {}, summary?: JsonRecord): AgentTaskItem =>
  agentTaskItemOf({ session_uuid: uuid, name: uuid, status: 'active', updated_at: '2026-03-01T10:00:00Z', ...extra }, summary) as AgentTaskItem;
const page = (items: AgentTaskItem[], hasMore = false, at = 1): AgentTaskPage => ({ hasMore, items, page: at, pageCount: hasMore ? at + 1 : at, pageSize: 20, total: items.length });

interface Setup {
  active?: AgentTaskItem[];
  summaryEnabled?: boolean;
  summaries?: (uuids: readonly string[]) => Promise<Map<string, JsonRecord>>;
}

function setup({ active = [item('a'), item('b'), item('c')], summaryEnabled = true, summaries = async () => new Map() }: Setup = {}) {
  const loads: LoadAgentTasksInput[] = [];
  const responses: Array<(input: LoadAgentTasksInput) => AgentTaskPage> = [];
  const load = vi.fn(async (_agent: string, input: LoadAgentTasksInput) => {
    loads.push(input);
    const next = responses.shift();
    return next ? next(input) : page(input.status === 'completed' ? [] : active);
  });
  const summary = vi.fn(summaries);
  const remove = vi.fn(async () => undefined);
  const store = new AgentTaskStore('agt', { load, summaries: summary, remove, summaryEnabled });
  return { store, loads, responses, summary, remove };
}

const uuids = (rows: readonly AgentTaskItem[]) => rows.map((row) => row.sessionUuid);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('task store', () => {
  it('a failed first page shows the error only while empty; a later failure keeps the rows', async () => {
    const { store, responses } = setup();
    responses.push(() => {
      throw new Error('down');
    });
    await store.loadFirst('active');
    expect(store.getSnapshot().active).toMatchObject({ rows: [], error: true });
    await store.loadFirst('active');
    expect(uuids(store.getSnapshot().active.rows)).toEqual(['a', 'b', 'c']);
    responses.push(() => {
      throw new Error('down');
    });
    await store.loadFirst('active');
    expect(uuids(store.getSnapshot().active.rows)).toEqual(['a', 'b', 'c']);
  });

  it('the completed list is asked again on its tab only after it failed', async () => {
    const { store, responses, loads } = setup();
    responses.push(() => {
      throw new Error('down');
    });
    await store.loadFirst('completed');
    store.ensureCompleted();
    await vi.advanceTimersByTimeAsync(0);
    store.ensureCompleted();
    await vi.advanceTimersByTimeAsync(0);
    expect(loads.filter((input) => input.status === 'completed')).toHaveLength(2);
    expect(store.getSnapshot().completed).toMatchObject({ loaded: true, error: false });
  });

  it('loads the next page only when there is more and nothing is loading; a failure offers a retry', async () => {
    const { store, responses, loads } = setup();
    responses.push(() => page([item('a')], true));
    await store.loadFirst('active');
    responses.push(() => {
      throw new Error('down');
    });
    await store.loadMore('active');
    expect(store.getSnapshot().active.moreError).toBe(true);
    responses.push(() => page([item('a'), item('d', { status: 'closed' }), item('e')], false, 2));
    await store.loadMore('active');
    expect(uuids(store.getSnapshot().active.rows)).toEqual(['a', 'e']);
    await store.loadMore('active');
    expect(loads.map((input) => input.page)).toEqual([1, 2, 2]);
  });

  it.each([
    ['on', true, { unreadCount: 3, hasMention: true }],
    ['off', false, { unreadCount: 0, hasMention: false }],
  ])('with summaries %s, an unread event marks the row accordingly; titles always follow', async (_name, summaryEnabled, expected) => {
    const { store } = setup({ summaryEnabled });
    await store.loadFirst('active');
    store.handleEvent({ type: 'session_unread_changed', payload: { session_uuid: 'b', unread_count: 3, mentioned_me: true } });
    store.handleEvent({ type: 'session_updated', payload: { session_uuid: 'c', name: 'Renamed', updated_at: '2026-03-02T00:00:00Z' } });
    const [, b, c] = store.getSnapshot().active.rows;
    expect(b).toMatchObject(expected);
    expect(c?.title).toBe('Renamed');
  });

  it('the open task takes no unread mark from events', async () => {
    const { store } = setup();
    await store.loadFirst('active');
    store.setOpenSession('b');
    store.handleEvent({ type: 'session_unread_changed', payload: { session_uuid: 'b', unread_count: 3, mentioned_me: true } });
    expect(store.getSnapshot().active.rows[1]).toMatchObject({ unreadCount: 0, hasMention: false });
  });

  it('a reply that settles while another task is open leaves the unread mark; opening clears it', async () => {
    const { store } = setup({ summaryEnabled: true });
    await store.loadFirst('active');
    store.setOpenSession('a');
    store.userMessageSubmitted('b', 'hello');
    const row = () => store.getSnapshot().active.rows[1] as AgentTaskItem;
    expect(isReplyPending(store.getSnapshot(), row())).toBe(true);
    store.handleEvent({ type: 'session_updated', payload: { session_uuid: 'b', last_message_preview: 'hello' } });
    expect(store.getSnapshot().pending.has('b')).toBe(true);
    store.handleEvent({ type: 'session_updated', payload: { session_uuid: 'b', last_message_preview: 'Here is the answer' } });
    expect(store.getSnapshot().pending.has('b')).toBe(false);
    expect(store.getSnapshot().unread.has('b')).toBe(true);
    store.markOpened('b');
    expect(store.getSnapshot().unread.has('b')).toBe(false);
  });

  it('a completed patch moves the task to the top of the completed list and ends its tracking', async () => {
    const { store } = setup();
    await store.loadFirst('active');
    store.userMessageSubmitted('b', 'x');
    store.updateTask({ sessionUuid: 'b', status: 'completed', title: 'Done', updatedAt: '2026-03-02T00:00:00Z' });
    store.updateTask({ sessionUuid: 'zz', status: 'completed' });
    const snapshot = store.getSnapshot();
    expect(uuids(snapshot.active.rows)).toEqual(['a', 'c']);
    expect(snapshot.completed.rows.map((row) => [row.sessionUuid, row.title, row.status])).toEqual([
      ['zz', 'zz', 'completed'],
      ['b', 'Done', 'completed'],
    ]);
    expect(snapshot.pending.has('b')).toBe(false);
  });

  it('summaries flush once 100 ms after the first entry, and only the latest flush for a session applies', async () => {
    const resolvers: Array<(value: Map<string, JsonRecord>) => void> = [];
    const { store, summary } = setup({ summaries: () => new Promise((resolve) => resolvers.push(resolve)) });
    await store.loadFirst('active');
    store.userMessageSubmitted('a', 'q1');
    store.userMessageSubmitted('b', 'q2');
    await vi.advanceTimersByTimeAsync(SUMMARY_FLUSH_MS - 1);
    expect(summary).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(summary).toHaveBeenCalledWith(['a', 'b']);
    store.queueSummary('a');
    await vi.advanceTimersByTimeAsync(SUMMARY_FLUSH_MS);
    expect(summary).toHaveBeenCalledTimes(2);
    resolvers[1]?.(new Map([['a', { reply_runs: [{ reply_run_id: 'new', status: 'running', revision: 2 }] }]]));
    resolvers[0]?.(new Map([
      ['a', { reply_runs: [{ reply_run_id: 'old', status: 'running', revision: 1 }] }],
      ['b', { reply_runs: [{ reply_run_id: 'rb', status: 'completed', revision: 1 }] }],
    ]));
    await vi.advanceTimersByTimeAsync(0);
    const [a, b] = store.getSnapshot().active.rows;
    expect(a?.replyRuns?.map((run) => run.id)).toEqual(['new']);
    expect(b?.replyRuns?.map((run) => run.id)).toEqual(['rb']);
  });

  it('deleting the open task answers its neighbour, and later events for it are ignored', async () => {
    const { store } = setup();
    await store.loadFirst('active');
    store.setOpenSession('b');
    expect(await store.deleteTask('b')).toEqual({ applied: true, next: 'c' });
    store.handleEvent({ type: 'session_updated', payload: { session_uuid: 'b', name: 'Back again' } });
    store.updateTask({ sessionUuid: 'b', status: 'completed' });
    expect(uuids(store.getSnapshot().active.rows)).toEqual(['a', 'c']);
    expect(store.getSnapshot().completed.rows).toEqual([]);
    expect((await store.deleteTask('a')).next).toBeUndefined();
  });

  it('a result that arrives after the store was disposed changes nothing', async () => {
    const { store, responses } = setup();
    responses.push(() => page([item('late')]));
    const load = store.loadFirst('active');
    store.dispose();
    await load;
    expect(store.getSnapshot().active.rows).toEqual([]);
  });

  it('a created session stays on top until the service lists it', async () => {
    const { store, responses } = setup();
    await store.loadFirst('active');
    responses.push(() => page([item('a'), item('b'), item('c')]));
    store.addCreated(item('new'));
    expect(uuids(store.getSnapshot().active.rows)[0]).toBe('new');
    await vi.advanceTimersByTimeAsync(0);
    expect(uuids(store.getSnapshot().active.rows)).toEqual(['new', 'a', 'b', 'c']);
    responses.push(() => page([item('a'), item('new')]));
    await store.loadFirst('active');
    expect(uuids(store.getSnapshot().active.rows)).toEqual(['a', 'new']);
    // Listed once, it is the service's row: a page without it no longer shows it.
    await store.loadFirst('active');
    expect(uuids(store.getSnapshot().active.rows)).toEqual(['a', 'b', 'c']);
  });

  it('a refresh replaces the listed rows and settles an awaited reply by its runs', async () => {
    const { store, responses, loads } = setup({ active: [item('a', {}, { reply_runs: [] })] });
    await store.loadFirst('active');
    store.userMessageSubmitted('a', 'q');
    expect(store.refreshNeeded('active')).toBe(true);
    responses.push(() => page([item('a', {}, { reply_runs: [{ reply_run_id: 'r', status: 'completed' }] })]));
    await store.refresh('active');
    expect(loads.at(-1)?.refreshSessionUuids).toEqual(new Set(['a']));
    expect(store.getSnapshot().pending.size).toBe(0);
    expect(store.refreshNeeded('active')).toBe(false);
  });
});
