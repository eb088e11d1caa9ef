import { describe, expect, it } from 'vitest';

import { buildScheduledRunSummary, closeTaskButtonState, cutToCodePoints, forwardSessionStatus, scheduledStatusTone, taskEditBody } from './chatHeaderRules';
import { contextQuery, formatContextTime, formatContextValue, formatTimeRange, otherDetailEntries } from './contextFormat';
import { readConsoleTask } from './consoleTask';
import { readTaskContext, TaskContextScopeError } from './taskContext';

describe('header rules', () => {
  it.each([
    ['completed', false, 'completed'],
    ['completed', true, 'completed'],
    ['closing', false, 'closing'],
    ['active', true, 'closing'],
    ['active', false, 'ready'],
    [undefined, false, 'ready'],
  ] as const)('a %s session (busy %s) shows the %s button', (status, busy, expected) => {
    expect(closeTaskButtonState(status, busy)).toBe(expected);
  });

  it.each([
    [undefined, 'active', 'active'],
    ['closing', 'active', 'closing'],
    ['closing', 'completed', 'completed'],
    ['completed', 'active', 'completed'],
    ['active', 'closing', 'closing'],
  ] as const)('known %s and loaded %s give %s', (known, loaded, expected) => {
    expect(forwardSessionStatus(known, loaded)).toBe(expected);
  });

  it.each([
    ['succeeded', 'success'],
    ['failed', 'danger'],
    ['running', 'running'],
    ['queued', 'warning'],
    ['skipped', 'neutral'],
    [undefined, 'neutral'],
  ] as const)('a %s run is toned %s', (status, tone) => {
    expect(scheduledStatusTone(status)).toBe(tone);
  });

  it.each([
    ['  Disk  ', '', { name: 'Disk' }],
    ['Disk', '  why  ', { name: 'Disk', desc: 'why' }],
    ['   ', 'x', undefined],
    ['😀'.repeat(60), '', { name: '😀'.repeat(60) }],
    ['a'.repeat(61), '', undefined],
    ['ok', 'b'.repeat(121), undefined],
  ])('an edit of %j / %j sends %j', (name, description, expected) => {
    expect(taskEditBody(name, description)).toEqual(expected);
  });

  it('cuts prefills by code points, never inside an emoji', () => {
    expect(cutToCodePoints('😀😀😀', 2)).toBe('😀😀');
  });
});

describe('scheduled run summary', () => {
  const job = { title: 'Nightly disk check', prompt: 'Check the disks' };
  it.each([
    ['a "success" run reads as succeeded', { sessionUuid: 's1', status: 'success' }, { status: 'succeeded' }],
    ['an unknown status reads as queued', { sessionUuid: 's1', status: 'paused' }, { status: 'queued' }],
    ['the start falls back to the trigger time', { sessionUuid: 's1', triggeredAt: '2026-01-01T00:00:00Z', createdAt: '2025-12-31T00:00:00Z' }, { startedAt: '2026-01-01T00:00:00Z' }],
    ['"mock_value" counts as absent', { sessionUuid: 's1', startedAt: 'mock_value', createdAt: '2025-12-31T00:00:00Z' }, { startedAt: '2025-12-31T00:00:00Z' }],
    ['counts and duration carry over', { sessionUuid: 's1', durationSeconds: 12.7, messageCount: 4, tokenCount: 900 }, { durationSeconds: 12, messageCount: 4, tokenCount: 900, prompt: 'Check the disks', taskTitle: 'Nightly disk check' }],
  ])('%s', (_name, run, expected) => {
    expect(buildScheduledRunSummary(job, [{ sessionUuid: 'other' }, run], 's1')).toMatchObject(expected);
  });
  it('has no summary without the run of this session, and a default title without a job title', () => {
    expect(buildScheduledRunSummary(job, [{ sessionUuid: 'other' }], 's1')).toBeUndefined();
    expect(buildScheduledRunSummary({ title: 'mock_value' }, [{ sessionUuid: 's1' }], 's1')?.taskTitle).toBe('Scheduled Session');
  });
});

describe('task context', () => {
  it('refuses a reply for another task', () => {
    expect(() => readTaskContext({ task_uuid: 't-2', source: {}, details: {} }, 't-1')).toThrow(TaskContextScopeError);
  });
  it.each([
    ['a context of this task', { task_uuid: 't-1', source: { route: '/logs' }, details: { q: 'x' } }, true],
    ['a wrapped context', { task_uuid: 't-1', context: { source: { route: '/logs' }, details: {} } }, true],
    ['a reply of the wrong shape', ['x'], false],
    ['an empty reply', {}, false],
    ['fields of the wrong type read as absent', { source: 'nope', details: 3, captured_at: 1 }, true],
  ])('reads %s', (_name, reply, present) => {
    expect(readTaskContext(reply, 't-1') !== undefined).toBe(present);
  });
  it('shows q in the query section and query among the details', () => {
    const details = { q: 'status:error', query: 'other', qtype: 'vql', timeRange: [0, 1], title: 'T' };
    expect(contextQuery(details)).toEqual({ key: 'q', text: 'status:error', language: 'VQL' });
    expect(otherDetailEntries(details).map(([key]) => key)).toEqual(['query', 'title']);
  });
  it('writes times, ranges and other values', () => {
    const start = new Date(2026, 2, 4, 9, 5, 7).getTime();
    const sameDay = formatTimeRange([start, start + 3_600_000], 'en-US');
    expect(sameDay).toMatch(/^03\/04\/2026, 09:05:07 — 10:05:07$/);
    expect(formatTimeRange([start, start + 86_400_000], 'en-US')).toContain('03/05/2026');
    expect(formatTimeRange(['a', 1], 'en-US')).toBe('["a",1]');
    expect(formatContextTime('not a time', 'en-US')).toBe('not a time');
    expect(formatContextTime(undefined, 'en-US')).toBe('—');
    expect(formatContextValue({ a: 1 })).toBe('{\n  "a": 1\n}');
  });
});

describe('console task', () => {
  const expected = { taskUuid: 't-1', sessionUuid: 's-1', workspaceUuid: 'w-1' };
  it.each([
    ['another task', { task_uuid: 't-2' }],
    ['another session', { task_uuid: 't-1', session_uuid: 's-2' }],
    ['another workspace', { task: { task_uuid: 't-1', workspace_uuid: 'w-2' } }],
  ])('refuses a record of %s', (_name, reply) => {
    expect(() => readConsoleTask(reply, expected)).toThrow(TaskContextScopeError);
  });
  it.each([
    ['a snapshot means a context', { task_uuid: 't-1', context_snapshot_id: 'snap' }, { hasContext: true, snapshotId: 'snap' }],
    ['an explicit flag wins', { task_uuid: 't-1', context_snapshot_id: 'snap', has_context: false }, { hasContext: false }],
    ['no snapshot, no context', { task_uuid: 't-1', session_uuid: 's-1' }, { hasContext: false }],
    ['fields of the wrong type read as absent', { task_uuid: 7, context_snapshot_id: ['x'] }, { hasContext: false }],
  ])('%s', (_name, reply, expectedRecord) => {
    expect(readConsoleTask(reply, expected)).toMatchObject(expectedRecord);
  });
});
