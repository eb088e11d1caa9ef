export type SessionStatus = 'active' | 'closing' | 'completed';
export type CloseTaskButtonState = 'completed' | 'closing' | 'ready';
export type ScheduledRunStatus = 'canceled' | 'failed' | 'queued' | 'running' | 'skipped' | 'succeeded';
export type ScheduledStatusTone = 'success' | 'danger' | 'running' | 'warning' | 'neutral';

export interface ScheduledRunSummary {
  durationSeconds?: number;
  messageCount?: number;
  prompt?: string;
  startedAt?: string;
  status: ScheduledRunStatus;
  taskTitle: string;
  tokenCount?: number;
}

export const TASK_TITLE_MAX = 60;
export const TASK_DESCRIPTION_MAX = 120;

export function closeTaskButtonState(status: SessionStatus | undefined, busy: boolean): CloseTaskButtonState {
  if (status === 'completed') return 'completed';
  return busy || status === 'closing' ? 'closing' : 'ready';
}

/** A status only moves forward: a stale "active" never undoes "closing", and "completed" always wins. */
export function forwardSessionStatus(known: SessionStatus | undefined, loaded: SessionStatus): SessionStatus {
  if (known === 'completed' || loaded === 'completed') return 'completed';
  if (known === 'closing') return 'closing';
  return loaded;
}

export function scheduledStatusTone(status: ScheduledRunStatus | undefined): ScheduledStatusTone {
  switch (status) {
    case 'succeeded':
      return 'success';
    case 'failed':
      return 'danger';
    case 'running':
      return 'running';
    case 'queued':
      return 'warning';
    default:
      return 'neutral';
  }
}

/** Code points, so an emoji counts once as people count it. */
export function codePointLength(text: string): number {
  return [...text].length;
}

export function cutToCodePoints(text: string, max: number): string {
  const points = [...text];
  return points.length > max ? points.slice(0, max).join('') : text;
}

/** What a saved edit sends: trimmed name, and the description only when one was given. */
export function taskEditBody(name: string, description: string): { name: string; desc?: string } | undefined {
  const title = name.trim();
  if (!title || codePointLength(title) > TASK_TITLE_MAX) return undefined;
  const desc = description.trim();
  if (codePointLength(desc) > TASK_DESCRIPTION_MAX) return undefined;
  return desc ? { name: title, desc } : { name: title };
}

const meaningful = (value: unknown): value is string => typeof value === 'string' && value.trim() !== '' && value.trim() !== 'mock_value';

const KNOWN: ReadonlySet<string> = new Set(['canceled', 'failed', 'queued', 'running', 'skipped', 'succeeded']);

export function normalizeScheduledRunStatus(value: unknown): ScheduledRunStatus {
  const text = meaningful(value) ? value.trim().toLowerCase() : '';
  if (text === 'success') return 'succeeded';
  return KNOWN.has(text) ? (text as ScheduledRunStatus) : 'queued';
}

/** A run as the scheduled-task console reads it (counts and duration already checked there). */
export interface ScheduledRunRecord {
  sessionUuid?: string | undefined;
  status?: string | undefined;
  startedAt?: string | undefined;
  triggeredAt?: string | undefined;
  createdAt?: string | undefined;
  durationSeconds?: number | undefined;
  messageCount?: number | undefined;
  tokenCount?: number | undefined;
}

const finite = (value: number | undefined) => (value !== undefined && Number.isFinite(value) ? value : undefined);

/** The summary over a scheduled run's conversation: its job and the run that made this session; none when no run made it. */
export function buildScheduledRunSummary(job: { title?: string | undefined; prompt?: string | undefined }, runs: readonly ScheduledRunRecord[], sessionUuid: string): ScheduledRunSummary | undefined {
  const run = runs.find((entry) => meaningful(entry.sessionUuid) && entry.sessionUuid.trim() === sessionUuid);
  if (!run) return undefined;
  const duration = finite(run.durationSeconds);
  const messageCount = finite(run.messageCount);
  const tokenCount = finite(run.tokenCount);
  const startedAt = [run.startedAt, run.triggeredAt, run.createdAt].find(meaningful);
  return {
    status: normalizeScheduledRunStatus(run.status),
    taskTitle: meaningful(job.title) ? job.title.trim() : 'Scheduled Session',
    ...(duration !== undefined && duration >= 0 ? { durationSeconds: Math.floor(duration) } : {}),
    ...(messageCount !== undefined ? { messageCount } : {}),
    ...(tokenCount !== undefined ? { tokenCount } : {}),
    ...(startedAt !== undefined ? { startedAt } : {}),
    ...(meaningful(job.prompt) ? { prompt: job.prompt } : {}),
  };
}
