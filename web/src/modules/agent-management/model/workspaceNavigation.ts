import type { WorkspaceView } from '../../../app/routes/routeHandle';

export type { WorkspaceView };

export const WORKSPACE_VIEW_SEGMENTS: Readonly<Record<WorkspaceView, string>> = {
  chat: '',
  knowledge: '/knowledge',
  bot: '/bot',
  collaboration: '/collaboration',
  scheduledTasks: '/scheduled',
  taskIntake: '/task-intake',
  skills: '/skills',
  mcpServers: '/mcp-servers',
  messageChannels: '/message-channels',
  profile: '/profile',
};

const WORKSPACE_VIEWS = Object.keys(WORKSPACE_VIEW_SEGMENTS) as WorkspaceView[];

export function isWorkspaceView(value: unknown): value is WorkspaceView {
  return typeof value === 'string' && (WORKSPACE_VIEWS as string[]).includes(value);
}

export function agentWorkspacePath(agentUuid: string, view: WorkspaceView, { scheduledTaskUuid, webhookUuid }: { scheduledTaskUuid?: string | null; webhookUuid?: string | null } = {}): string {
  const base = `/agents/${encodeURIComponent(agentUuid)}/workspace${WORKSPACE_VIEW_SEGMENTS[view]}`;
  if (view === 'scheduledTasks' && scheduledTaskUuid) return `${base}/${encodeURIComponent(scheduledTaskUuid)}`;
  if (view === 'taskIntake' && webhookUuid) return `${base}/${encodeURIComponent(webhookUuid)}`;
  return base;
}

/** The view named by the address segment after "/workspace/", else null. */
export function viewOfPath(pathname: string): WorkspaceView | null {
  const match = /\/workspace(\/[^/]+)?/.exec(pathname);
  if (!match) return null;
  const segment = match[1] ?? '';
  return WORKSPACE_VIEWS.find((view) => WORKSPACE_VIEW_SEGMENTS[view] === segment) ?? null;
}

export function isScheduledRun(query: URLSearchParams): boolean {
  return !!query.get('session_uuid') && (query.get('source') === 'scheduled-task' || query.get('source_type') === 'scheduled_job_run');
}

export function isWebhookRun(query: URLSearchParams): boolean {
  const type = query.get('source_type');
  return !!query.get('session_uuid') && (query.get('source') === 'webhook' || type === 'webhook_run' || type === 'webhook');
}

export interface ResolvedWorkspaceView {
  view: WorkspaceView;
  scheduledTaskUuid: string | null;
}

/** The view of an address: a run session forces its console; otherwise the route's view. */
export function resolveWorkspaceView(handleView: WorkspaceView | null, pathname: string, query: URLSearchParams, routeTaskUuid: string | null): ResolvedWorkspaceView {
  const taskUuid = routeTaskUuid ?? (query.get('task_uuid') || null);
  if (isScheduledRun(query)) return { view: 'scheduledTasks', scheduledTaskUuid: query.get('task_uuid') || routeTaskUuid };
  if (isWebhookRun(query)) return { view: 'taskIntake', scheduledTaskUuid: null };
  const view = handleView ?? viewOfPath(pathname) ?? 'chat';
  return { view, scheduledTaskUuid: view === 'scheduledTasks' ? taskUuid : null };
}

export const RUN_QUERY_PARAMS: readonly string[] = [
  'entry',
  'bot_task',
  'message_id',
  'run_uuid',
  'session_uuid',
  'lantrel_task_uuid',
  'source',
  'source_type',
  'task_uuid',
  'webhook_uuid',
];

/** The query a view switch keeps: the run anchors go, the session scope stays. */
export function cleanedWorkspaceQuery(query: URLSearchParams, currentScope: string | null): URLSearchParams {
  const next = new URLSearchParams(query);
  for (const name of RUN_QUERY_PARAMS) next.delete(name);
  const scope = query.get('sessionScope') ?? currentScope;
  if (scope) next.set('sessionScope', scope);
  return next;
}

export function withQuery(path: string, query: URLSearchParams): string {
  const text = query.toString();
  return text ? `${path}?${text}` : path;
}

export interface RunSessionTarget {
  sessionUuid: string;
  runUuid?: string | null;
  messageId?: string | null;
  entry: string;
  source: string;
  sourceType: string;
}

/** The address of a scheduled task's or a webhook's run session. */
export function runSessionQuery(query: URLSearchParams, currentScope: string | null, target: RunSessionTarget, anchor: { taskUuid: string } | { webhookUuid: string }): URLSearchParams {
  const next = new URLSearchParams(query);
  if (query.get('sessionScope') === null && currentScope) next.set('sessionScope', currentScope);
  next.set('entry', target.entry);
  if (target.runUuid) next.set('run_uuid', target.runUuid);
  else next.delete('run_uuid');
  next.set('session_uuid', target.sessionUuid);
  next.set('source', target.source);
  next.set('source_type', target.sourceType);
  next.delete('lantrel_task_uuid');
  if ('taskUuid' in anchor) {
    next.set('task_uuid', anchor.taskUuid);
    next.delete('webhook_uuid');
  } else {
    next.set('webhook_uuid', anchor.webhookUuid);
    next.delete('task_uuid');
  }
  if (target.messageId) next.set('message_id', target.messageId);
  else {
    next.delete('bot_task');
    next.delete('message_id');
  }
  return next;
}

export function isPlainLeftClick(event: { defaultPrevented: boolean; button: number; altKey: boolean; ctrlKey: boolean; metaKey: boolean; shiftKey: boolean }): boolean {
  return !event.defaultPrevented && event.button === 0 && !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
}

// eslint-disable-next-line no-control-regex
const UNSAFE_PATH_CHARS = /[\u0000-\u0020\u007f\\]/;

/** An in-app path to return to, never another origin; else the fallback. */
export function safeReturnPath(value: unknown, fallback: string): string {
  if (typeof value !== 'string') return fallback;
  const text = value.trim();
  if (!text.startsWith('/') || text.startsWith('//') || UNSAFE_PATH_CHARS.test(text)) return fallback;
  let url: URL;
  try {
    url = new URL(text, 'https://return.invalid');
  } catch {
    return fallback;
  }
  if (url.origin !== 'https://return.invalid' || url.pathname.startsWith('//')) return fallback;
  return `${url.pathname}${url.search}${url.hash}`;
}

export function withReturnTo(target: string, returnTo: unknown): string {
  const back = safeReturnPath(returnTo, '/');
  const url = new URL(target, 'https://return.invalid');
  url.searchParams.set('returnTo', back);
  const backScope = new URL(back, 'https://return.invalid').searchParams.get('sessionScope');
  if (backScope && !url.searchParams.has('sessionScope')) url.searchParams.set('sessionScope', backScope);
  return `${url.pathname}${url.search}${url.hash}`;
}
