import { describe, expect, it } from 'vitest';

import type { BotTaskResult } from './botRecords';
import { botTaskReport, botTaskStatus, canResumeBotTask } from './botTaskStatus';

const result = (outcome: BotTaskResult['outcome']): BotTaskResult => ({ outcome, summary: '', unresolved_items: null });

describe('botTaskStatus', () => {
  it.each([
    ['waiting_approval', result('delivered'), 'waitingApproval', 'warning'],
    ['running', null, 'taskRunning', 'default'],
    ['queued', null, 'taskQueued', 'default'],
    ['dispatched', null, 'taskQueued', 'default'],
    ['interrupted', result('delivered'), 'interrupted', 'warning'],
    ['failed', null, 'taskFailed', 'danger'],
    ['cancelled', null, 'taskCancelled', 'default'],
    ['completed', result('delivered'), 'outcome.delivered', 'success'],
    ['completed', result('needs_input'), 'outcome.needs_input', 'warning'],
    ['', result('incomplete'), 'outcome.incomplete', 'warning'],
    ['completed', null, 'taskCompleted', 'default'],
    ['mystery', null, 'taskUnknown', 'default'],
  ] as const)('%s with %j is %s (%s)', (runtime_status, taskResult, key, tone) => {
    expect(botTaskStatus({ runtime_status, result: taskResult })).toEqual({ key, tone });
  });
});

describe('report of a task', () => {
  it.each([
    ['completed', 'msg-9', { link: 'msg-9' }],
    ['completed', 'discarded', { hint: 'reportCompleted' }],
    ['completed', '', { hint: 'reportCompleted' }],
    ['discarded', 'discarded', { hint: 'reportFailed' }],
    ['failed', 'msg-9', { hint: 'reportFailed' }],
    ['interrupted', '', { hint: 'reportFailed' }],
    ['cancelled', '', { hint: 'reportFailed' }],
    ['', '', { hint: 'reportPending' }],
  ])('status %j with message %j', (report_status, report_message_uuid, expected) => {
    expect(botTaskReport({ report_status, report_message_uuid })).toEqual(expected);
  });

  it.each([
    [{ can_write: true, can_resume: true, reply_run_uuid: 'r' }, true],
    [{ can_write: false, can_resume: true, reply_run_uuid: 'r' }, false],
    [{ can_write: true, can_resume: false, reply_run_uuid: 'r' }, false],
    [{ can_write: true, can_resume: true, reply_run_uuid: '' }, false],
  ])('%j may be resumed: %s', (task, expected) => {
    expect(canResumeBotTask(task)).toBe(expected);
  });
});
