// How list replies, local rows and deletions combine into the two task lists.
import type { AgentTaskItem, AgentTaskStatus } from './agentTaskItem';
import { applyOverlay, type TaskOverlay } from './taskOverlays';

export type TaskGroup = 'active' | 'completed';

export function groupOf(status: AgentTaskStatus): TaskGroup {
  return status === 'completed' ? 'completed' : 'active';
}

export interface ListContext {
  overlays: ReadonlyMap<string, TaskOverlay>;
  deleted: ReadonlySet<string>;
}

/** Rows of a reply as this page knows them: overlays applied, deleted ones gone, other group's rows left out. */
export function visibleRows(rows: readonly AgentTaskItem[], group: TaskGroup, context: ListContext): AgentTaskItem[] {
  const out: AgentTaskItem[] = [];
  for (const row of rows) {
    if (context.deleted.has(row.sessionUuid)) continue;
    const shown = applyOverlay(row, context.overlays.get(row.sessionUuid));
    if (groupOf(shown.status) === group) out.push(shown);
  }
  return out;
}

/**
 * A first page: its rows, preceded by the locally added rows the service does not list yet.
 * Returns the rows and the local rows still waiting to be listed.
 */
export function mergeFirstPage(
  rows: readonly AgentTaskItem[],
  group: TaskGroup,
  context: ListContext,
  local: ReadonlyMap<string, AgentTaskItem>,
): { rows: AgentTaskItem[]; local: Map<string, AgentTaskItem> } {
  const listed = visibleRows(rows, group, context);
  const seen = new Set(listed.map((row) => row.sessionUuid));
  const waiting = new Map<string, AgentTaskItem>();
  const ahead: AgentTaskItem[] = [];
  for (const [uuid, row] of local) {
    if (seen.has(uuid) || context.deleted.has(uuid)) continue;
    waiting.set(uuid, row);
    const shown = applyOverlay(row, context.overlays.get(uuid));
    if (groupOf(shown.status) === group) ahead.push(shown);
  }
  return { rows: [...ahead, ...listed], local: waiting };
}

/** A further page: its rows of the group not listed yet, appended. */
export function appendPage(current: readonly AgentTaskItem[], rows: readonly AgentTaskItem[], group: TaskGroup, context: ListContext): AgentTaskItem[] {
  const seen = new Set(current.map((row) => row.sessionUuid));
  return [...current, ...visibleRows(rows, group, context).filter((row) => !seen.has(row.sessionUuid))];
}

/** A refresh: rows it brought back replace theirs in place; the others stay. */
export function replaceRefreshed(current: readonly AgentTaskItem[], rows: readonly AgentTaskItem[], group: TaskGroup, context: ListContext): AgentTaskItem[] {
  const fresh = new Map(visibleRows(rows, group, context).map((row) => [row.sessionUuid, row]));
  return current.map((row) => fresh.get(row.sessionUuid) ?? row);
}

/** The row to open after deleting the open one: the one that took its place, else the one before, else the first. */
export function neighbourAfterDelete(rows: readonly AgentTaskItem[], sessionUuid: string): string | null {
  const index = rows.findIndex((row) => row.sessionUuid === sessionUuid);
  const rest = rows.filter((row) => row.sessionUuid !== sessionUuid);
  if (rest.length === 0) return null;
  if (index < 0) return rest[0]?.sessionUuid ?? null;
  return (rest[index] ?? rest[index - 1])?.sessionUuid ?? null;
}
