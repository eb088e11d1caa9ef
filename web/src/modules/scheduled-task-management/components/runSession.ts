export interface ScheduledTaskRunSession {
  entry: 'scheduled-task';
  sessionUuid: string;
  source: 'scheduled-task';
  sourceType: 'scheduled_job';
  taskUuid: string;
}

export function runSessionOf(taskUuid: string, sessionUuid: string): ScheduledTaskRunSession {
  return { entry: 'scheduled-task', sessionUuid, source: 'scheduled-task', sourceType: 'scheduled_job', taskUuid };
}
