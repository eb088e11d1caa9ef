import { describe, expect, it, vi } from 'vitest';

import type { AgentTaskCallbacks } from '../../modules/agent-management';
import { createdSessionUuid, taskPageProps } from './useWorkspaceTaskChat';

function callbacks(overrides: Partial<AgentTaskCallbacks> = {}): AgentTaskCallbacks {
  return {
    onUserMessageSubmitted: vi.fn(),
    onAgentReplyRunningChange: vi.fn(),
    onAgentReplySettled: vi.fn(),
    onTaskUpdated: vi.fn(),
    onTaskEditRequestHandled: vi.fn(),
    taskEditRequest: null,
    onDraftSessionCreate: vi.fn(async () => ({ session_uuid: 'ses-1' })),
    onPrepareDraftSession: vi.fn(async () => ({ session_uuid: ' ses-2 ' })),
    draftEmptyState: null,
    draftHero: { title: 'What can I do for you?', cards: [] },
    draftSessionHandoff: null,
    composerFocusRequestKey: undefined,
    ...overrides,
  };
}
const choice = { modelIntelligence: 'auto', modelConfig: { model_source: 'auto' } } as never;

describe('the chat page speaking to the task list', () => {
  it.each([
    ['a uuid', { session_uuid: 'ses-9' }, 'ses-9'],
    ['a padded uuid', { session_uuid: '  ses-9 ' }, 'ses-9'],
    ['a blank uuid', { session_uuid: '  ' }, null],
    ['no uuid', { name: 'New Task' }, null],
    ['a number', { session_uuid: 7 }, null],
  ])('a created record with %s', (_name, record, expected) => {
    if (expected === null) expect(() => createdSessionUuid(record)).toThrow('Unable to create workspace task session.');
    else expect(createdSessionUuid(record)).toBe(expected);
  });

  it('creates a draft’s session unprepared, and prepares it under the draft’s own key', async () => {
    const list = callbacks();
    const props = taskPageProps(list, 'agent-task:agt:3');
    expect(props.draftTaskKey).toBe('agent-task:agt:3');
    await expect(props.onDraftSessionCreate?.(choice)).resolves.toBe('ses-1');
    await expect(props.onPrepareDraftSession?.(choice)).resolves.toBe('ses-2');
    expect(list.onPrepareDraftSession).toHaveBeenCalledWith('agent-task:agt:3', choice);
    // The created session is handed the draft of this key.
    expect(list.onDraftSessionCreate).toHaveBeenCalledWith(choice, 'agent-task:agt:3');
  });

  it('hands over the draft hand-off and the composer focus key', () => {
    const handoff = { draftTaskKey: 'k', sessionUuid: 'ses-1', title: 'New Task' };
    const props = taskPageProps(callbacks({ draftSessionHandoff: handoff, composerFocusRequestKey: '3' }), 'k');
    expect(props.draftSessionHandoff).toEqual(handoff);
    expect(props.composerFocusRequestKey).toBe('3');
    expect(taskPageProps(callbacks(), 'k').draftSessionHandoff).toBeUndefined();
  });

  it('a creation the list refuses reaches the page as a failure', async () => {
    const props = taskPageProps(callbacks({ onDraftSessionCreate: vi.fn(async () => Promise.reject(new Error('Unable to create workspace task session.'))) }), 'k');
    await expect(props.onDraftSessionCreate?.(choice)).rejects.toThrow('Unable to create workspace task session.');
  });

  it.each([
    ['name and description', { sessionUuid: 's', name: 'Renamed', description: 'Why', updatedAt: '2026-03-01T00:00:00Z' }, { sessionUuid: 's', title: 'Renamed', description: 'Why', updatedAt: '2026-03-01T00:00:00Z' }],
    ['name only', { sessionUuid: 's', name: 'Renamed' }, { sessionUuid: 's', title: 'Renamed' }],
    ['a completion', { sessionUuid: 's', status: 'completed' as const }, { sessionUuid: 's', status: 'completed' }],
  ])('a task changed in the chat (%s) patches the row', (_name, update, patch) => {
    const list = callbacks();
    taskPageProps(list, 'k').onTaskUpdated?.(update);
    expect(list.onTaskUpdated).toHaveBeenCalledWith(patch);
  });

  it('hands the list’s edit request to the page and reports it handled by its id', () => {
    const list = callbacks({ taskEditRequest: { requestId: 4, sessionUuid: 's', returnFocusElement: null } });
    const props = taskPageProps(list, 'k');
    expect(props.taskEditRequest).toEqual({ id: 4, sessionUuid: 's' });
    props.onTaskEditRequestHandled?.(4);
    expect(list.onTaskEditRequestHandled).toHaveBeenCalledWith(4);
    expect(taskPageProps(callbacks(), 'k').taskEditRequest).toBeUndefined();
  });

  it('passes replies running and settling through', () => {
    const list = callbacks();
    const props = taskPageProps(list, 'k');
    props.onAgentReplyRunningChange?.('s', true, []);
    props.onAgentReplyRunningChange?.('s', false, ['run-1', 'run-2']);
    props.onAgentReplySettled?.('s', 'msg-1');
    props.onUserMessageSubmitted?.('s', 'hello');
    expect(list.onAgentReplyRunningChange).toHaveBeenCalledWith('s', true, []);
    expect(list.onAgentReplyRunningChange).toHaveBeenCalledWith('s', false, ['run-1', 'run-2']);
    expect(list.onAgentReplySettled).toHaveBeenCalledWith('s');
    expect(list.onUserMessageSubmitted).toHaveBeenCalledWith('s', 'hello');
  });
});
