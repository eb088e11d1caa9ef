import { describe, expect, it } from 'vitest';

import { agentWorkspacePath, cleanedWorkspaceQuery, isPlainLeftClick, resolveWorkspaceView, runSessionQuery, safeReturnPath, withReturnTo } from './workspaceNavigation';

describe('agentWorkspacePath', () => {
  it.each([
    ['chat', {}, '/agents/a1/workspace'],
    ['profile', {}, '/agents/a1/workspace/profile'],
    ['scheduledTasks', { scheduledTaskUuid: 't1' }, '/agents/a1/workspace/scheduled/t1'],
    ['taskIntake', { webhookUuid: 'w1' }, '/agents/a1/workspace/task-intake/w1'],
    ['skills', { webhookUuid: 'w1' }, '/agents/a1/workspace/skills'],
  ] as const)('%s', (view, extra, path) => {
    expect(agentWorkspacePath('a1', view, extra)).toBe(path);
  });
});

describe('resolveWorkspaceView', () => {
  const q = (text: string) => new URLSearchParams(text);
  it.each([
    ['the route handle', 'skills', '/agents/a/workspace/skills', '', null, { view: 'skills', scheduledTaskUuid: null }],
    ['the address segment', null, '/agents/a/workspace/message-channels', '', null, { view: 'messageChannels', scheduledTaskUuid: null }],
    ['an unknown segment gives chat', null, '/agents/a/workspace/nope', '', null, { view: 'chat', scheduledTaskUuid: null }],
    ['a scheduled run on the chat path', 'chat', '/agents/a/workspace', 'session_uuid=s&source_type=scheduled_job_run&task_uuid=t9', null, { view: 'scheduledTasks', scheduledTaskUuid: 't9' }],
    ['a webhook run', 'chat', '/agents/a/workspace', 'session_uuid=s&source=webhook', null, { view: 'taskIntake', scheduledTaskUuid: null }],
    ['a run source without a session is no run', 'chat', '/agents/a/workspace', 'source=webhook', null, { view: 'chat', scheduledTaskUuid: null }],
    ['the route task on the scheduled view', 'scheduledTasks', '/agents/a/workspace/scheduled/t1', '', 't1', { view: 'scheduledTasks', scheduledTaskUuid: 't1' }],
    ['task_uuid only on the scheduled view', 'knowledge', '/agents/a/workspace/knowledge', 'task_uuid=t2', null, { view: 'knowledge', scheduledTaskUuid: null }],
  ] as const)('%s', (_name, handle, path, query, task, expected) => {
    expect(resolveWorkspaceView(handle, path, q(query), task)).toEqual(expected);
  });
});

describe('workspace queries', () => {
  it('a view switch drops the run anchors and keeps the scope', () => {
    const query = new URLSearchParams('entry=x&session_uuid=s&task_uuid=t&webhook_uuid=w&source=webhook&channelAccount=c&keep=1');
    expect(cleanedWorkspaceQuery(query, 'site:ws').toString()).toBe('channelAccount=c&keep=1&sessionScope=site%3Aws');
  });

  it('a run session without a message id drops the old anchors', () => {
    const query = runSessionQuery(new URLSearchParams('bot_task=b&message_id=m&lantrel_task_uuid=l&webhook_uuid=w'), null, { sessionUuid: 's1', entry: 'scheduled-run', source: 'scheduled-task', sourceType: 'scheduled_job_run' }, { taskUuid: 't1' });
    expect(Object.fromEntries(query)).toEqual({ entry: 'scheduled-run', session_uuid: 's1', source: 'scheduled-task', source_type: 'scheduled_job_run', task_uuid: 't1' });
  });
});

describe('safeReturnPath', () => {
  it.each([
    ['/agents?x=1#h', '/agents?x=1#h'],
    [' /settings/skills ', '/settings/skills'],
    ['//evil.test/x', '/f'],
    ['/\\evil.test', '/f'],
    ['https://evil.test/', '/f'],
    ['/a b', '/f'],
    ['/a\u007f', '/f'],
    ['/a/../..//evil.test', '/f'],
    [42, '/f'],
  ])('%j', (value, expected) => {
    expect(safeReturnPath(value, '/f')).toBe(expected);
  });

  it('withReturnTo carries the return path and its scope', () => {
    expect(withReturnTo('/settings/skills', '/agents/a/workspace/skills?sessionScope=s%3Aw')).toBe(
      '/settings/skills?returnTo=%2Fagents%2Fa%2Fworkspace%2Fskills%3FsessionScope%3Ds%253Aw&sessionScope=s%3Aw',
    );
    expect(withReturnTo('/settings?sessionScope=mine', '//x')).toBe('/settings?sessionScope=mine&returnTo=%2F');
  });
});

describe('isPlainLeftClick', () => {
  const click = { defaultPrevented: false, button: 0, altKey: false, ctrlKey: false, metaKey: false, shiftKey: false };
  it.each([
    [click, true],
    [{ ...click, metaKey: true }, false],
    [{ ...click, button: 1 }, false],
    [{ ...click, defaultPrevented: true }, false],
  ])('%j', (event, expected) => {
    expect(isPlainLeftClick(event)).toBe(expected);
  });
});
