import { z } from 'zod';

import { getLantrelTaskContext } from '../../../../api';

/** The context a console task brought along: kept loose, since the console decides its fields. */
export interface LantrelTaskContext {
  captured_at?: unknown;
  source: Record<string, unknown>;
  details: Record<string, unknown>;
  runbook?: Record<string, unknown>;
  raw: Record<string, unknown>;
}

export class TaskContextScopeError extends Error {
  readonly code = 'lantrel_task_scope_mismatch';
  constructor() {
    super('lantrel_task_scope_mismatch');
  }
}

const looseRecord = z.record(z.string(), z.unknown());
const contextShape = z.object({
  task_uuid: z.string().optional().catch(undefined),
  captured_at: z.unknown().optional(),
  source: looseRecord.optional().catch(undefined),
  details: looseRecord.optional().catch(undefined),
  runbook: looseRecord.optional().catch(undefined),
});

/** Reads a context reply; one that names another task is refused, never shown as this task's. */
export function readTaskContext(reply: unknown, taskUuid: string): LantrelTaskContext | undefined {
  const outer = looseRecord.safeParse(reply);
  if (!outer.success) return undefined;
  const inner = looseRecord.safeParse(outer.data.context);
  const body = inner.success ? { ...inner.data, task_uuid: inner.data.task_uuid ?? outer.data.task_uuid } : outer.data;
  const parsed = contextShape.safeParse(body);
  if (!parsed.success) return undefined;
  const owner = parsed.data.task_uuid?.trim();
  if (owner && owner !== taskUuid) throw new TaskContextScopeError();
  if (!parsed.data.source && !parsed.data.details && parsed.data.captured_at === undefined) return undefined;
  return {
    captured_at: parsed.data.captured_at,
    source: parsed.data.source ?? {},
    details: parsed.data.details ?? {},
    ...(parsed.data.runbook ? { runbook: parsed.data.runbook } : {}),
    raw: body,
  };
}

const contexts = new Map<string, Promise<LantrelTaskContext | undefined>>();
const MAX_CACHED = 20;

/** One request per workspace, task and snapshot; a failed one is forgotten so "Sync again" asks anew. */
export function loadTaskContext(input: { workspaceUuid: string | undefined; taskUuid: string; snapshotId?: string | undefined }): Promise<LantrelTaskContext | undefined> {
  const key = [input.workspaceUuid ?? '', input.taskUuid, input.snapshotId ?? ''].join('\u0000');
  const known = contexts.get(key);
  if (known) return known;
  const request = getLantrelTaskContext({ task_uuid: input.taskUuid }, undefined, { showErrorToast: false, ...(input.workspaceUuid ? { workspaceUuid: input.workspaceUuid } : {}) }).then((reply) =>
    readTaskContext(reply, input.taskUuid),
  );
  contexts.set(key, request);
  if (contexts.size > MAX_CACHED) contexts.delete(contexts.keys().next().value as string);
  request.catch(() => contexts.delete(key));
  return request;
}

export function forgetTaskContexts(): void {
  contexts.clear();
}
