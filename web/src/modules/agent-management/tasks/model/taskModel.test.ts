import { describe, expect, it } from 'vitest';

import { normalizeReplyRuns } from '../../../../chat';
import { agentTaskItemOf, type AgentTaskItem } from './agentTaskItem';
import { replySnapshotOf, mergeSummaryRuns, settleByPatch, settleByRow, settleByRuns } from './replyTracking';
import { sessionEventPatch, withoutTitle } from './sessionEventPatch';
import { appendPage, mergeFirstPage, neighbourAfterDelete, replaceRefreshed, type ListContext } from './taskLists';
import { applyOverlay, isNotOlder, mergeOverlay } from './taskOverlays';

const row = (uuid: string, extra: Partial<AgentTaskItem> = {}): AgentTaskItem => ({
  sessionUuid: uuid,
  id: uuid,
  title: uuid,
  titlePending: false,
  description: '',
  status: 'in-progress',
  createdBy: null,
  updatedAt: '2026-03-01T10:00:00Z',
  lastMessageAt: null,
  lastMessagePreview: '',
  unreadCount: 0,
  hasMention: false,
  ...extra,
});
const runs = (...list: Array<[string, string, number?]>) => normalizeReplyRuns(list.map(([id, status, revision = 0]) => ({ reply_run_id: id, status, revision })));

describe('task rows from sessions', () => {
  it.each([
    ['name trimmed', { session_uuid: 's', name: ' Plan ' }, { title: 'Plan', sessionUuid: 's' }],
    ['source id when unnamed', { uuid: 's', name: '  ', source_id: 'task_1' }, { title: 'task_1' }],
    ['uuid as the last title', { id: ' s ' }, { title: 's', sessionUuid: 's' }],
    ['auto title pending only when exactly true', { session_uuid: 's', metadata: { auto_title: 'true' } }, { titlePending: false }],
    ['active is in progress', { session_uuid: 's', status: 'active', metadata: { auto_title: true } }, { status: 'in-progress', titlePending: true }],
    ['anything else is completed', { session_uuid: 's', status: 'closing' }, { status: 'completed' }],
    ['description and creator trimmed', { session_uuid: 's', desc: ' d ', created_by: ' user:a ' }, { description: 'd', createdBy: 'user:a' }],
  ])('%s', (_name, session, expected) => {
    expect(agentTaskItemOf(session)).toMatchObject(expected);
  });

  it('drops a session without any uuid', () => {
    expect(agentTaskItemOf({ name: 'x' })).toBeNull();
  });

  it.each([
    ['negative count is 0', { unread_count: -3 }, 0],
    ['floored', { unread_count: 4.9 }, 4],
    ['not a number is 0', { unread_count: '7' }, 0],
    ['infinite is 0', { unread_count: Infinity }, 0],
  ])('unread: %s', (_name, summary, count) => {
    expect(agentTaskItemOf({ session_uuid: 's' }, summary)?.unreadCount).toBe(count);
  });
});

describe('session event patches', () => {
  it.each([
    ['unread event', { type: 'session_unread_changed', payload: { session_uuid: ' s ', unread_count: 2.5, mentioned_me: 'yes' } }, { sessionUuid: 's', unreadCount: 2, mentionedMe: false }],
    ['unread count not finite', { type: 'session_unread_changed', payload: { session_uuid: 's', unread_count: null, mentioned_me: true } }, { sessionUuid: 's', unreadCount: 0, mentionedMe: true }],
    ['title from name, else title', { type: 'session_updated', payload: { session_uuid: 's', name: ' ', title: ' T ' } }, { sessionUuid: 's', title: 'T' }],
    ['blank last time clears it', { type: 'session_updated', payload: { session_uuid: 's', last_message_at: ' ', last_message_preview: 5 } }, { sessionUuid: 's', lastMessageAt: null, lastMessagePreview: '' }],
    ['times kept as sent', { type: 'session_updated', payload: { session_uuid: 's', last_message_at: '2026-01-01', updated_at: '2026-01-02' } }, { sessionUuid: 's', lastMessageAt: '2026-01-01', updatedAt: '2026-01-02' }],
    ['nothing but the session', { type: 'session_updated', payload: { session_uuid: 's', updated_at: ' ' } }, null],
    ['blank session', { type: 'session_updated', payload: { session_uuid: ' ', name: 'x' } }, null],
    ['other event types', { type: 'agent_resource_status_changed', payload: { session_uuid: 's', name: 'x' } }, null],
  ])('%s', (_name, event, expected) => {
    expect(sessionEventPatch(event)).toEqual(expected);
  });

  it('a patch left with only its session after losing the title is dropped', () => {
    expect(withoutTitle({ sessionUuid: 's', title: 'T' })).toBeNull();
    expect(withoutTitle({ sessionUuid: 's', title: 'T', unreadCount: 1 })).toEqual({ sessionUuid: 's', unreadCount: 1 });
  });
});

describe('the newer-time rule', () => {
  it.each([
    [null, null, true],
    [null, '2026-01-01T00:00:00Z', true],
    ['2026-01-01T00:00:00Z', null, false],
    ['2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z', true],
    ['2026-01-02T00:00:00Z', '2026-01-01T00:00:00Z', false],
    ['2026-01-01T00:00:00Z', '2026-01-01T08:00:00+08:00', true],
    ['soon', 'soon', true],
    ['soon', 'later', false],
  ])('%s then %s: %s', (previous, next, expected) => {
    expect(isNotOlder(previous, next)).toBe(expected);
  });

  it('an older title event does not replace a newer title; an untimed one never replaces a timed one', () => {
    const shown = row('s', { title: 'New', updatedAt: '2026-03-02T00:00:00Z' });
    const older = mergeOverlay(undefined, { sessionUuid: 's', title: 'Old', titlePending: false, updatedAt: '2026-03-01T00:00:00Z' }, shown.updatedAt);
    expect(applyOverlay(shown, older).title).toBe('New');
    const untimed = mergeOverlay(undefined, { sessionUuid: 's', title: 'Untimed' }, shown.updatedAt);
    expect(applyOverlay(shown, untimed).title).toBe('New');
    const newer = mergeOverlay(older, { sessionUuid: 's', title: 'Newest', titlePending: false, updatedAt: '2026-03-03T00:00:00Z' }, shown.updatedAt);
    expect(applyOverlay(shown, newer)).toMatchObject({ title: 'Newest', updatedAt: '2026-03-03T00:00:00Z' });
  });

  it('description and status apply whatever their time', () => {
    const overlay = mergeOverlay(undefined, { sessionUuid: 's', description: 'd', status: 'completed', updatedAt: '2020-01-01T00:00:00Z' }, null);
    expect(applyOverlay(row('s'), overlay)).toMatchObject({ description: 'd', status: 'completed', title: 's', updatedAt: '2026-03-01T10:00:00Z' });
  });
});

describe('list merging', () => {
  const context = (extra: Partial<ListContext> = {}): ListContext => ({ overlays: new Map(), deleted: new Set(), ...extra });

  it('puts unlisted local rows first and forgets the ones the service lists', () => {
    const local = new Map([
      ['n1', row('n1')],
      ['a', row('a', { title: 'local' })],
    ]);
    const merged = mergeFirstPage([row('a'), row('b')], 'active', context(), local);
    expect(merged.rows.map((item) => item.sessionUuid)).toEqual(['n1', 'a', 'b']);
    expect([...merged.local.keys()]).toEqual(['n1']);
    expect(merged.rows[1]?.title).toBe('a');
  });

  it('drops deleted rows and moves rows an overlay completed out of the active list', () => {
    const overlays = new Map([['b', { status: 'completed' as const }]]);
    const merged = mergeFirstPage([row('a'), row('b'), row('c')], 'active', context({ overlays, deleted: new Set(['c']) }), new Map());
    expect(merged.rows.map((item) => item.sessionUuid)).toEqual(['a']);
    expect(mergeFirstPage([row('b')], 'completed', context({ overlays }), new Map()).rows.map((item) => item.sessionUuid)).toEqual(['b']);
  });

  it('appends only rows not listed yet, and a refresh replaces in place', () => {
    const current = [row('a'), row('b')];
    expect(appendPage(current, [row('b'), row('c')], 'active', context()).map((item) => item.sessionUuid)).toEqual(['a', 'b', 'c']);
    const refreshed = replaceRefreshed(current, [row('b', { unreadCount: 3 }), row('z')], 'active', context());
    expect(refreshed.map((item) => [item.sessionUuid, item.unreadCount])).toEqual([['a', 0], ['b', 3]]);
  });

  it.each([
    ['the one that took its place', ['a', 'b', 'c'], 'b', 'c'],
    ['the one before when it was last', ['a', 'b', 'c'], 'c', 'b'],
    ['the first when it was not listed', ['a', 'b'], 'x', 'a'],
    ['none when it was the only one', ['a'], 'a', null],
  ])('after deleting the open task: %s', (_name, uuids, deleted, expected) => {
    expect(neighbourAfterDelete(uuids.map((uuid) => row(uuid)), deleted)).toBe(expected);
  });
});

describe('reply tracking', () => {
  it.each([
    ['no new run yet', runs(['r0', 'completed']), false],
    ['a new run still running', runs(['r0', 'completed'], ['r1', 'running']), false],
    ['a new run cut by an agent disconnect stays open', normalizeReplyRuns([{ reply_run_id: 'r1', status: 'interrupted', terminal_reason: { code: 'agent_disconnected', source: 'control_plane' } }]), false],
    ['every new run finished', runs(['r0', 'running'], ['r1', 'completed'], ['r2', 'failed']), true],
  ])('with runs: %s', (_name, list, settled) => {
    const snapshot = replySnapshotOf(row('s', { replyRuns: runs(['r0', 'completed']) }), 'hello');
    expect(snapshot.usesReplyRunSnapshot).toBe(true);
    expect(settleByRuns(snapshot, list).settled).toBe(settled);
  });

  it('a baseline run once tracked counts as new', () => {
    const snapshot = { ...replySnapshotOf(row('s', { replyRuns: runs(['r0', 'running']) }), 'q'), trackedReplyRunIds: ['r0'] };
    expect(settleByRuns(snapshot, runs(['r0', 'completed'])).settled).toBe(true);
  });

  it.each([
    ['unread news', { unreadCount: 1 }, true],
    ['a new preview', { lastMessagePreview: 'answer' }, true],
    ["the user's own text", { lastMessagePreview: 'hello', lastMessageAt: '2026-03-02T00:00:00Z' }, false],
    ['a new time with the old preview', { lastMessagePreview: 'before', lastMessageAt: '2026-03-02T00:00:00Z' }, true],
    ['nothing new', { lastMessagePreview: 'before', lastMessageAt: '2026-03-01T00:00:00Z' }, false],
  ])('without runs, a refreshed row: %s', (_name, extra, settled) => {
    const snapshot = replySnapshotOf(row('s', { lastMessagePreview: 'before', lastMessageAt: '2026-03-01T00:00:00Z' }), ' hello ');
    expect(settleByRow(snapshot, row('s', { lastMessagePreview: 'before', lastMessageAt: '2026-03-01T00:00:00Z', ...extra }))).toBe(settled);
  });

  it.each([
    ['unread count above 0', { sessionUuid: 's', unreadCount: 2 }, true],
    ['new preview', { sessionUuid: 's', lastMessagePreview: 'answer' }, true],
    ["own message echoed", { sessionUuid: 's', lastMessagePreview: 'hello' }, false],
    ['no preview', { sessionUuid: 's', lastMessageAt: '2026-03-02T00:00:00Z' }, false],
  ])('without runs, a live patch: %s', (_name, patch, settled) => {
    expect(settleByPatch(replySnapshotOf(row('s'), 'hello'), patch)).toBe(settled);
  });

  it('summary runs replace the local ones unless the local revision is later', () => {
    const merged = mergeSummaryRuns(runs(['a', 'completed', 5], ['b', 'running', 1]), runs(['a', 'running', 4], ['b', 'completed', 2], ['c', 'queued', 0]));
    expect(merged.map((run) => [run.id, run.status])).toEqual([['a', 'completed'], ['b', 'completed'], ['c', 'queued']]);
  });
});
