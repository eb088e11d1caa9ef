// What the chat page and the event hub know of a task ahead of the next list reply. An overlay
// is applied to every row loaded afterwards, so a late page never undoes a newer title.
import type { AgentTaskItem, AgentTaskStatus } from './agentTaskItem';

export interface TaskPatch {
  sessionUuid: string;
  description?: string;
  /** "active" is the service's word for a task in progress. */
  status?: AgentTaskStatus | 'active';
  title?: string;
  titlePending?: boolean;
  updatedAt?: string | null;
}

export interface TaskOverlay {
  description?: string;
  status?: AgentTaskStatus;
  title?: string;
  titlePending?: boolean;
  updatedAt?: string | null;
}

/**
 * Whether `next` is not older than `previous`: with no previous time anything is; without a time
 * nothing is; two readable times compare; two unreadable texts only when they are equal.
 */
export function isNotOlder(previous: string | null | undefined, next: string | null | undefined): boolean {
  if (!previous) return true;
  if (!next) return false;
  const a = Date.parse(previous);
  const b = Date.parse(next);
  if (Number.isFinite(a) && Number.isFinite(b)) return b >= a;
  return previous === next;
}

function statusOf(status: TaskPatch['status']): AgentTaskStatus | undefined {
  if (status === undefined) return undefined;
  return status === 'completed' ? 'completed' : 'in-progress';
}

/** The overlay after a patch; the title and its time only when the patch is not older. */
export function mergeOverlay(overlay: TaskOverlay | undefined, patch: TaskPatch, rowUpdatedAt: string | null | undefined): TaskOverlay {
  const next: TaskOverlay = { ...overlay };
  if (patch.description !== undefined) next.description = patch.description;
  const status = statusOf(patch.status);
  if (status) next.status = status;
  const known = overlay?.updatedAt ?? rowUpdatedAt;
  if (patch.title === undefined || isNotOlder(known, patch.updatedAt)) {
    if (patch.title !== undefined) next.title = patch.title;
    if (patch.titlePending !== undefined) next.titlePending = patch.titlePending;
    if (patch.updatedAt !== undefined) next.updatedAt = patch.updatedAt;
  }
  return next;
}

/** The row as the overlay knows it: description and status always, the title only when not older. */
export function applyOverlay(row: AgentTaskItem, overlay: TaskOverlay | undefined): AgentTaskItem {
  if (!overlay) return row;
  const next = { ...row };
  if (overlay.description !== undefined) next.description = overlay.description;
  if (overlay.status) next.status = overlay.status;
  if (isNotOlder(row.updatedAt, overlay.updatedAt)) {
    if (overlay.title !== undefined) next.title = overlay.title;
    if (overlay.titlePending !== undefined) next.titlePending = overlay.titlePending;
    if (overlay.updatedAt !== undefined) next.updatedAt = overlay.updatedAt;
  }
  return next;
}
