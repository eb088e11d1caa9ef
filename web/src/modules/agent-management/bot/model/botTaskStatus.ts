import type { BotTask } from './botRecords';

export type BotTaskTone = 'default' | 'success' | 'warning' | 'danger';

/** The status text (a key under `bot.`) and tone of a task's badge. */
export function botTaskStatus(task: Pick<BotTask, 'runtime_status' | 'result'>): { key: string; tone: BotTaskTone } {
  switch (task.runtime_status) {
    case 'waiting_approval':
      return { key: 'waitingApproval', tone: 'warning' };
    case 'running':
      return { key: 'taskRunning', tone: 'default' };
    case 'queued':
    case 'dispatched':
      return { key: 'taskQueued', tone: 'default' };
    case 'interrupted':
      return { key: 'interrupted', tone: 'warning' };
    case 'failed':
      return { key: 'taskFailed', tone: 'danger' };
    case 'cancelled':
      return { key: 'taskCancelled', tone: 'default' };
    default:
      break;
  }
  if (task.result) return { key: `outcome.${task.result.outcome}`, tone: task.result.outcome === 'delivered' ? 'success' : 'warning' };
  return task.runtime_status === 'completed' ? { key: 'taskCompleted', tone: 'default' } : { key: 'taskUnknown', tone: 'default' };
}

const ACTIVE_STATUSES: ReadonlySet<string> = new Set(['queued', 'dispatched', 'running', 'waiting_approval']);

export function isBotTaskActive(task: Pick<BotTask, 'runtime_status'>): boolean {
  return ACTIVE_STATUSES.has(task.runtime_status);
}

export type BotReportHint = 'reportCompleted' | 'reportFailed' | 'reportPending';

const FAILED_REPORTS: ReadonlySet<string> = new Set(['failed', 'interrupted', 'cancelled', 'discarded']);

/** Whether the task's report can be opened in the shared conversation, else which hint to show. */
export function botTaskReport(task: Pick<BotTask, 'report_status' | 'report_message_uuid'>): { link: string } | { hint: BotReportHint } {
  const message = task.report_message_uuid;
  if (task.report_status === 'completed' && message && message !== 'discarded') return { link: message };
  if (task.report_status === 'completed') return { hint: 'reportCompleted' };
  return { hint: FAILED_REPORTS.has(task.report_status) ? 'reportFailed' : 'reportPending' };
}

/** Resuming needs a writable, resumable task with a reply run. */
export function canResumeBotTask(task: Pick<BotTask, 'can_write' | 'can_resume' | 'reply_run_uuid'>): boolean {
  return task.can_write && task.can_resume && task.reply_run_uuid !== '';
}
