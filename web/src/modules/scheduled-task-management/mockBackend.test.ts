// The scheduled-task console's readers over the in-page backend: with the global switch on the
// console reads the older task records, which only the in-page backend serves.
import { describe, expect, it } from 'vitest';

import { setUpMockBackend } from '../../api/mock/testing/setUpMockBackend';
import { scheduledTaskConsoleApi } from './legacyApi';
import { createScheduledTaskForm } from './model/scheduleForm';
import { loadPromptCandidates } from './promptCandidates';

setUpMockBackend();

describe('scheduled tasks with the switch on', () => {
  it('lists, opens, creates, edits, pauses and runs tasks from the older records', async () => {
    const page = await scheduledTaskConsoleApi.list({ agentUuid: 'agt_mock_001', page: 2, pageSize: 10 });
    expect([page.items.length, page.total]).toEqual([10, 30]);
    expect(page.items[0]).toMatchObject({ taskUuid: 'task_mock_011', isEnabled: true, schedule: { type: 'cron', expr: '0 10 * * 1' } });
    for (const [filter, status] of [['all', 'active'], ['paused', 'paused']] as const) {
      const filtered = await scheduledTaskConsoleApi.list({ agentUuid: 'agt_mock_001', page: 1, pageSize: 5, filter });
      expect(filtered.items.map((item) => item.status)).toEqual(Array(5).fill(status));
    }
    expect(await scheduledTaskConsoleApi.detail('task_mock_004')).toMatchObject({ taskUuid: 'task_mock_004', targetAgentUuid: 'agt_mock_001' });
    const form = { ...createScheduledTaskForm(), title: 'Nightly digest', prompt: 'Summarise the day.', targetAgentUuid: 'agt_mock_002' };
    expect(await scheduledTaskConsoleApi.create(form, 'UTC')).toMatchObject({ title: 'Nightly digest', targetAgentUuid: 'agt_mock_002' });
    expect(await scheduledTaskConsoleApi.update('task_mock_004', form, 'UTC')).toMatchObject({ taskUuid: 'task_mock_004', title: 'Nightly digest' });
    expect(await scheduledTaskConsoleApi.setStatus('task_mock_004', 'paused')).toMatchObject({ taskUuid: 'task_mock_004', isEnabled: false, status: 'paused' });
    expect(await scheduledTaskConsoleApi.runNow('task_mock_004')).toMatchObject({ status: expect.any(String) });
  });

  it('offers prompt candidates from the workspace data and the agent skills', async () => {
    const [skills] = await loadPromptCandidates('agt_mock_001', '/');
    expect(skills?.items.length).toBe(3);
    const resources = await loadPromptCandidates('agt_mock_001', '@');
    expect(resources.map((group) => [group.type, group.items.length, group.failed ?? false])).toEqual(
      ['tracing_service', 'dashboard', 'rum_app', 'host', 'container', 'runbook'].map((type) => [type, 3, false]),
    );
  });
});
