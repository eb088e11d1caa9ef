import { afterEach, describe, expect, it, vi } from 'vitest';

import { configureApiMockSwitch, registerApiMocks, type ApiOperationArgs } from '../../../../api';
import { resetApiDispatcherForTests } from '../../../../api/dispatcher';
import type { AgentTaskPage } from '../api';
import { AgentTaskStore } from '../model/agentTaskStore';
import { DRAFT_SESSION_ERROR } from '../model/taskCreation';
import { createDraftSession, publishTaskListHandlers, publishTaskStore } from './agentTaskBridge';

const texts = { name: 'New Task', failed: 'Task creation failed' };
const empty: AgentTaskPage = { hasMore: false, items: [], page: 1, pageCount: 1, pageSize: 20, total: 0 };
const cleanups: Array<() => void> = [];

afterEach(() => {
  for (const cleanup of cleanups.splice(0)) cleanup();
  resetApiDispatcherForTests();
});

function showList(agentUuid: string, canCreate = true) {
  const store = new AgentTaskStore(agentUuid, { load: async () => empty, summaries: async () => new Map(), remove: async () => undefined, summaryEnabled: false });
  const open = vi.fn();
  cleanups.push(publishTaskStore(store), publishTaskListHandlers(agentUuid, { canCreate, open, draftMode: false }));
  return { store, open };
}

function serveCreate(reply: (args: ApiOperationArgs) => unknown) {
  const calls: ApiOperationArgs[] = [];
  configureApiMockSwitch(() => true);
  registerApiMocks({ createSession: (args: ApiOperationArgs) => (calls.push(args), reply(args)) });
  return calls;
}

describe('creating the session of a new task', () => {
  it('sends the task body, adds the row on top and opens the created session', async () => {
    const calls = serveCreate(() => ({ session_uuid: 'ses-1', name: 'New Task', status: 'active' }));
    const { store, open } = showList('agt');
    const record = await createDraftSession('agt', { modelIntelligence: 'fast' }, null, texts);
    expect(record.session_uuid).toBe('ses-1');
    expect(calls[0]?.body).toMatchObject({ name: 'New Task', participant_ids: ['agent:agt'], metadata: { model_intelligence: 'fast' } });
    expect(store.getSnapshot().active.rows.map((row) => row.sessionUuid)).toEqual(['ses-1']);
    expect(open).toHaveBeenCalledWith('ses-1');
  });

  it.each([
    ['the service fails', () => Promise.reject(new Error('500'))],
    ['the reply names no session', () => ({ name: 'New Task' })],
  ])('fails with the chat page’s error when %s, adding no row', async (_name, reply) => {
    serveCreate(reply);
    const { store, open } = showList('agt');
    await expect(createDraftSession('agt', {}, null, texts)).rejects.toThrow(DRAFT_SESSION_ERROR);
    expect(store.getSnapshot().active.rows).toEqual([]);
    expect(open).not.toHaveBeenCalled();
  });

  it('is refused without sending when no task may be created', async () => {
    const calls = serveCreate(() => ({ session_uuid: 'x' }));
    showList('agt', false);
    await expect(createDraftSession('agt', {}, null, texts)).rejects.toThrow(DRAFT_SESSION_ERROR);
    expect(calls).toHaveLength(0);
  });

  it('a creation that finishes after the user switched agents adds no row anywhere', async () => {
    let answer: (value: unknown) => void = () => undefined;
    const calls = serveCreate(() => new Promise((resolve) => (answer = resolve)));
    const first = showList('agt');
    const pending = createDraftSession('agt', {}, null, texts);
    // The request is under way (mock handlers may load first) before the user moves on.
    await vi.waitFor(() => expect(calls).toHaveLength(1));
    first.store.dispose();
    cleanups.splice(0).forEach((cleanup) => cleanup());
    const second = showList('agt-2');
    answer({ session_uuid: 'late' });
    await pending;
    expect(first.store.getSnapshot().active.rows).toEqual([]);
    expect(second.store.getSnapshot().active.rows).toEqual([]);
    expect(first.open).not.toHaveBeenCalled();
  });

  it('a prepared creation is made once per draft and opens nothing by itself', async () => {
    const calls = serveCreate(() => ({ session_uuid: 'prep' }));
    const { open } = showList('agt');
    const [a, b] = await Promise.all([createDraftSession('agt', {}, 'workspace-draft-1', texts), createDraftSession('agt', {}, 'workspace-draft-1', texts)]);
    expect(a).toBe(b);
    expect(calls).toHaveLength(1);
    expect(open).not.toHaveBeenCalled();
  });
});
