import { isRecord, readNumber, readRecord, readTrimmed, type ReplyRun } from '../../../../chat';

const ACTIVE = new Set(['queued', 'dispatched', 'running', 'waiting_approval']);

export interface SharedSessionState {
  enabled: boolean;
  writable?: boolean | undefined;
  waitingForPlanApproval: boolean;
  waitingRuns: number;
}

export function readSharedSession(value: unknown): SharedSessionState | undefined {
  const record = readRecord(value);
  if (!record || record.enabled !== true) return undefined;
  return {
    enabled: true,
    ...(typeof record.writable === 'boolean' ? { writable: record.writable } : {}),
    waitingForPlanApproval: record.waiting_for_plan_approval === true,
    waitingRuns: Math.max(0, Math.trunc(readNumber(record.waiting_runs) ?? 0)),
  };
}

export interface SharedRunInput {
  run?: Pick<ReplyRun, 'status' | 'origin'> | undefined;
  currentAuthorId: string;
  isAdmin: boolean;
  isBot?: boolean;
  /** Names of the people behind the run: the trigger's actor, else the question's author, else the participant. */
  actorName?: string | undefined;
  waitingRuns: number;
}

export interface SharedRunStatus {
  mayStop: boolean;
  textKey: string;
  values?: Record<string, string | number>;
  /** Shown under an active run with others waiting. */
  queueKey?: 'sharedRunQueue';
}

function isUserActor(actor: string | undefined): boolean {
  return actor !== undefined && actor.startsWith('user:') && actor.length > 5;
}

/** Who may stop the single active run of a shared session, and what the composer says meanwhile. */
export function sharedRunStatus(input: SharedRunInput): SharedRunStatus {
  const run = input.run;
  const active = run && ACTIVE.has(run.status) && !(input.isBot && run.status === 'queued');
  if (!active) {
    return input.waitingRuns > 0 ? { mayStop: false, textKey: 'sharedRunWaiting' } : { mayStop: false, textKey: 'sharedRunChecking' };
  }
  const origin = isRecord(run.origin) ? run.origin : {};
  const kind = readTrimmed(origin.kind);
  const actor = readTrimmed(origin.actor_id);
  const trigger = readTrimmed(origin.trigger_source);
  const own = actor !== undefined && actor === input.currentAuthorId;
  const name = input.actorName ?? '';
  const queue = input.waitingRuns > 0 ? { queueKey: 'sharedRunQueue' as const } : {};
  if (!kind) return { mayStop: false, textKey: 'sharedRunChecking', ...queue };
  if (kind === 'webhook_run') return { mayStop: input.isAdmin, textKey: 'sharedRunWebhook', ...queue };
  if (kind === 'scheduled_job_run') {
    if (!isUserActor(actor) && trigger !== 'manual') return { mayStop: input.isAdmin, textKey: 'sharedRunAutomatic', ...queue };
    return own ? { mayStop: true, textKey: 'sharedRunOwnManual', ...queue } : { mayStop: input.isAdmin, textKey: 'sharedRunOtherManual', values: { name }, ...queue };
  }
  return own ? { mayStop: true, textKey: 'sharedRunOwnQuestion', ...queue } : { mayStop: input.isAdmin, textKey: 'sharedRunOtherQuestion', values: { name }, ...queue };
}

/** The composer's reason while a shared session cannot take a question, first that holds. */
export function sharedDisabledReason(state: SharedSessionState, status: SharedRunStatus, busy: boolean): { key: string; values?: Record<string, string | number> } | undefined {
  if (state.writable !== true) return { key: state.writable === undefined ? 'sharedRunChecking' : 'sharedSessionUnavailable' };
  if (state.waitingForPlanApproval) return { key: 'sharedSessionWaitingPlanApproval' };
  if (busy) return { key: status.textKey, ...(status.values ? { values: status.values } : {}) };
  return undefined;
}
