import { z } from 'zod';

import { getLantrelTask } from '../../../../api';
import { TaskContextScopeError } from './taskContext';

/** What the header needs of a console task: whether it brought a context, and which snapshot. */
export interface ConsoleTaskRecord {
  taskUuid: string;
  hasContext: boolean;
  snapshotId?: string;
}

const text = z.string().trim().min(1).optional().catch(undefined);
const taskShape = z.object({
  task_uuid: text,
  uuid: text,
  session_uuid: text,
  workspace_uuid: text,
  context_snapshot_id: text,
  has_context: z.boolean().optional().catch(undefined),
});

/** A task record that names another task, session or workspace is refused, never shown as this one. */
export function readConsoleTask(reply: unknown, expected: { taskUuid: string; sessionUuid: string; workspaceUuid?: string | undefined }): ConsoleTaskRecord | undefined {
  const outer = z.record(z.string(), z.unknown()).safeParse(reply);
  if (!outer.success) return undefined;
  const parsed = taskShape.safeParse(outer.data.task ?? outer.data);
  if (!parsed.success) return undefined;
  const task = parsed.data;
  const owner = task.task_uuid ?? task.uuid;
  if ((owner && owner !== expected.taskUuid) || (task.session_uuid && task.session_uuid !== expected.sessionUuid) || (task.workspace_uuid && expected.workspaceUuid && task.workspace_uuid !== expected.workspaceUuid)) {
    throw new TaskContextScopeError();
  }
  const snapshotId = task.context_snapshot_id;
  return { taskUuid: expected.taskUuid, hasContext: task.has_context ?? snapshotId !== undefined, ...(snapshotId ? { snapshotId } : {}) };
}

export async function loadConsoleTask(expected: { taskUuid: string; sessionUuid: string; workspaceUuid?: string | undefined }): Promise<ConsoleTaskRecord | undefined> {
  const reply = await getLantrelTask({ task_uuid: expected.taskUuid }, undefined, { showErrorToast: false, ...(expected.workspaceUuid ? { workspaceUuid: expected.workspaceUuid } : {}) });
  return readConsoleTask(reply, expected);
}
