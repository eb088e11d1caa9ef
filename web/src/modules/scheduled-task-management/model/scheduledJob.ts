import {
  firstOf,
  modelConfigToModelIntelligence,
  normalizeModelIntelligence,
  readArray,
  readNumber,
  readRecord,
  readTrimmed,
  type JsonRecord,
  type ModelConfig,
  type ModelIntelligence,
  type ModelReasoning,
} from '../../../chat';
import { readDeliveryConfig, type DeliveryView } from './delivery';
import { DEFAULT_RUN_TIME, readIntervalSpec, type IntervalSpec } from './intervalSpec';
import { DEFAULT_SCHEDULE_TIME_ZONE } from './timeZone';

export const SCHEDULE_INPUT_TYPE_KEY = 'schedule_input_type';

export type ScheduleKind = 'cron' | 'interval' | 'once';

export interface ScheduleSpec {
  type: ScheduleKind;
  expr?: string;
  interval?: IntervalSpec;
  run_at?: string;
  timezone?: string;
}

export interface InputContextSkill {
  display_name: string;
  skill_name: string;
  skill_uuid: string;
  start_utf16: number;
  end_utf16: number;
}

export interface InputContextReference {
  display_name: string;
  target_kind: string;
  target_id: string;
  start_utf16: number;
  end_utf16: number;
}

export interface InputContext {
  skills: InputContextSkill[];
  references: InputContextReference[];
}

export type ScheduledTaskStatus = 'active' | 'paused' | 'expired' | (string & {});

export interface ScheduledTaskView {
  taskUuid: string;
  title: string;
  status: ScheduledTaskStatus;
  isEnabled: boolean;
  approvalMode: 'default' | 'full_access';
  modelIntelligence: ModelIntelligence;
  modelReasoning?: ModelReasoning;
  schedule: ScheduleSpec;
  scheduleInputType: 'visual' | 'crontab';
  delivery: DeliveryView;
  sessionUuid: string;
  targetAgentUuid: string;
  nextRunAt: string | null;
  lastRunAt: string | null;
  lastSuccessAt: string | null;
  createdAt: string | null;
  expirationAt: string | null;
  workspaceUuid: string;
  agentStatus?: string;
  /** Only in the detail form. */
  prompt?: string;
  inputContext?: InputContext;
  lastError?: string;
}

export interface AgentIdentity {
  uuid?: string;
  name?: string;
  iconConfig?: JsonRecord;
  status?: string;
}

const SCHEDULE_KINDS: ReadonlySet<string> = new Set(['cron', 'interval', 'once']);
const IDENTITY_OBJECT_KEYS = ['agent_info', 'target_agent_info', 'agent', 'target_agent'] as const;
const IDENTITY_LIST_KEYS = ['participant_info', 'participants', 'agents'] as const;

function identityUuid(entry: JsonRecord): string | undefined {
  const direct = firstOf(readTrimmed, entry.agent_uuid, entry.target_agent_uuid, entry.uuid, entry.id);
  if (direct !== undefined) return direct;
  const participant = readTrimmed(entry.participant_id);
  return participant?.startsWith('agent:') ? participant.slice('agent:'.length) || undefined : participant;
}

function toIdentity(entry: JsonRecord): AgentIdentity {
  return {
    uuid: identityUuid(entry),
    name: readTrimmed(entry.name),
    iconConfig: readRecord(entry.icon_config),
    status: readTrimmed(entry.status),
  };
}

/** The agent a task names, from an identity object or a participant list (also inside metadata). */
export function readScheduledJobAgentIdentity(job: JsonRecord): AgentIdentity | undefined {
  const targetUuid = readTrimmed(job.target_agent_uuid);
  const metadata = readRecord(job.metadata);
  for (const source of metadata ? [job, metadata] : [job]) {
    for (const key of IDENTITY_OBJECT_KEYS) {
      const entry = readRecord(source[key]);
      if (entry) return toIdentity(entry);
    }
    for (const key of IDENTITY_LIST_KEYS) {
      const entries = (readArray(source[key]) ?? []).map(readRecord).filter((e): e is JsonRecord => e !== undefined);
      if (entries.length === 0) continue;
      const match = entries.find((entry) => targetUuid !== undefined && identityUuid(entry) === targetUuid);
      return toIdentity(match ?? (entries[0] as JsonRecord));
    }
  }
  return undefined;
}

export function readScheduleSpec(value: unknown): ScheduleSpec | undefined {
  const record = readRecord(value);
  if (!record) return undefined;
  const type = typeof record.type === 'string' && SCHEDULE_KINDS.has(record.type) ? (record.type as ScheduleKind) : 'cron';
  const spec: ScheduleSpec = { type };
  if (typeof record.expr === 'string') spec.expr = record.expr;
  const interval = readIntervalSpec(record.interval);
  if (interval) spec.interval = interval;
  const runAt = readTrimmed(record.run_at);
  if (runAt !== undefined) spec.run_at = runAt;
  const zone = readTrimmed(record.timezone);
  if (zone !== undefined) spec.timezone = zone;
  return spec;
}

const EMPTY_SCHEDULE: ScheduleSpec = { expr: '', timezone: DEFAULT_SCHEDULE_TIME_ZONE, type: 'cron' };

function readOffset(value: unknown): number {
  const number = readNumber(value);
  return number !== undefined && Number.isInteger(number) && number >= 0 ? number : 0;
}

function readInputContext(value: unknown): InputContext {
  const record = readRecord(value) ?? {};
  const list = (key: string) => (readArray(record[key]) ?? []).map(readRecord).filter((e): e is JsonRecord => !!e);
  return {
    skills: list('skills').map((entry) => ({
      display_name: readTrimmed(entry.display_name) ?? '',
      skill_name: readTrimmed(entry.skill_name) ?? '',
      skill_uuid: readTrimmed(entry.skill_uuid) ?? '',
      start_utf16: readOffset(entry.start_utf16),
      end_utf16: readOffset(entry.end_utf16),
    })),
    references: list('references').map((entry) => ({
      display_name: readTrimmed(entry.display_name) ?? '',
      target_kind: readTrimmed(entry.target_kind) ?? '',
      target_id: readTrimmed(entry.target_id) ?? '',
      start_utf16: readOffset(entry.start_utf16),
      end_utf16: readOffset(entry.end_utf16),
    })),
  };
}

function readModelConfig(value: unknown): ModelConfig | undefined {
  const record = readRecord(value);
  return record ? (record as ModelConfig) : undefined;
}

/** The UI's task from a service record; `detail` adds the prompt, input context and last error. */
export function readScheduledTaskView(value: unknown, options: { detail?: boolean } = {}): ScheduledTaskView | undefined {
  const job = readRecord(value);
  if (!job) return undefined;
  const taskUuid = firstOf(readTrimmed, job.uuid, job.id);
  if (taskUuid === undefined) return undefined;
  const metadata = readRecord(job.metadata) ?? {};
  const sentStatus = readTrimmed(job.status);
  const modelConfig = readModelConfig(job.model_config);
  const view: ScheduledTaskView = {
    taskUuid,
    title: readTrimmed(job.title) ?? taskUuid,
    status: job.expired === true ? 'expired' : (sentStatus ?? 'paused'),
    isEnabled: sentStatus === 'active',
    approvalMode: metadata.approval_mode === 'off' ? 'full_access' : 'default',
    modelIntelligence: modelConfig
      ? modelConfigToModelIntelligence(modelConfig)
      : metadata.model_intelligence !== undefined
        ? normalizeModelIntelligence(metadata.model_intelligence)
        : 'auto',
    schedule: readScheduleSpec(job.schedule) ?? { ...EMPTY_SCHEDULE },
    scheduleInputType: metadata[SCHEDULE_INPUT_TYPE_KEY] === 'crontab' ? 'crontab' : 'visual',
    delivery: readDeliveryConfig(job.delivery, 'scheduledTask'),
    sessionUuid: readTrimmed(job.session_uuid) ?? '',
    targetAgentUuid: readTrimmed(job.target_agent_uuid) ?? '',
    nextRunAt: readTrimmed(job.next_run_at) ?? null,
    lastRunAt: readTrimmed(job.last_run_at) ?? null,
    lastSuccessAt: readTrimmed(job.last_success_at) ?? null,
    createdAt: readTrimmed(job.created_at) ?? null,
    expirationAt: readTrimmed(job.expiration_at) ?? null,
    workspaceUuid: readTrimmed(job.workspace_uuid) ?? '',
  };
  const reasoning = readRecord(modelConfig?.reasoning);
  if (reasoning) view.modelReasoning = reasoning as ModelReasoning;
  const agentStatus = readScheduledJobAgentIdentity(job)?.status;
  if (agentStatus !== undefined) view.agentStatus = agentStatus;
  if (options.detail) {
    view.prompt = typeof job.prompt === 'string' ? job.prompt.trim() : '';
    view.inputContext = readInputContext(job.input_context);
    view.lastError = readTrimmed(job.last_error) ?? '';
  }
  return view;
}

export type ScheduledJobRunStatus = 'queued' | 'running' | 'succeeded' | 'failed' | 'canceled' | 'skipped';
const RUN_STATUSES: ReadonlySet<string> = new Set(['queued', 'running', 'succeeded', 'failed', 'canceled', 'skipped']);

export interface DeliveryResult {
  targetSessionUuid: string;
  deliveryMessageUuid?: string;
  deliveryStatus?: string;
  error?: string;
  status: string;
}

export interface ScheduledJobRunView {
  uuid: string;
  jobUuid: string;
  status: ScheduledJobRunStatus;
  triggerSource?: string;
  scheduledFor?: string;
  triggeredAt?: string;
  startedAt?: string;
  finishedAt?: string;
  createdAt?: string;
  errorMessage?: string;
  messageId?: number;
  messageUuid?: string;
  sessionUuid?: string;
  modelConfig?: ModelConfig;
  tokenCount?: number;
  messageCount?: number;
  deliveryResults: DeliveryResult[];
  /** Whole seconds from start to finish, when both are known and in order. */
  durationSeconds?: number;
}

function readCount(value: unknown): number | undefined {
  const number = readNumber(value);
  if (number !== undefined) return number;
  const text = readTrimmed(value);
  if (text === undefined) return undefined;
  const parsed = Number(text);
  return Number.isFinite(parsed) ? parsed : undefined;
}

function runStatus(run: JsonRecord): ScheduledJobRunStatus {
  const sent = readTrimmed(run.status);
  if (sent === 'success') return 'succeeded';
  if (sent !== undefined && RUN_STATUSES.has(sent)) return sent as ScheduledJobRunStatus;
  if (readTrimmed(run.error_message) !== undefined) return 'failed';
  if (readTrimmed(run.finished_at) !== undefined) return 'succeeded';
  return 'running';
}

export function runDurationSeconds(startedAt: string | undefined, finishedAt: string | undefined): number | undefined {
  if (startedAt === undefined || finishedAt === undefined) return undefined;
  const difference = Date.parse(finishedAt) - Date.parse(startedAt);
  return Number.isFinite(difference) && difference >= 0 ? Math.floor(difference / 1000) : undefined;
}

export function readScheduledJobRun(value: unknown): ScheduledJobRunView | undefined {
  const run = readRecord(value);
  if (!run) return undefined;
  const uuid = firstOf(readTrimmed, run.uuid, run.id);
  if (uuid === undefined) return undefined;
  const metadata = readRecord(run.metadata) ?? {};
  const usage = readRecord(metadata.usage) ?? {};
  const startedAt = readTrimmed(run.started_at);
  const finishedAt = readTrimmed(run.finished_at);
  const deliveryResults: DeliveryResult[] = [];
  for (const entry of readArray(metadata.delivery_results) ?? []) {
    const result = readRecord(entry);
    const target = readTrimmed(result?.target_session_uuid);
    if (!result || target === undefined) continue;
    deliveryResults.push({
      targetSessionUuid: target,
      deliveryMessageUuid: readTrimmed(result.delivery_message_uuid),
      deliveryStatus: readTrimmed(result.delivery_status),
      error: readTrimmed(result.error),
      status: readTrimmed(result.status) ?? 'unknown',
    });
  }
  return {
    uuid,
    jobUuid: readTrimmed(run.job_uuid) ?? '',
    status: runStatus(run),
    triggerSource: readTrimmed(run.trigger_source),
    scheduledFor: readTrimmed(run.scheduled_for),
    triggeredAt: readTrimmed(run.triggered_at),
    startedAt,
    finishedAt,
    createdAt: readTrimmed(run.created_at),
    errorMessage: readTrimmed(run.error_message),
    messageId: readNumber(run.message_id),
    messageUuid: readTrimmed(run.message_uuid),
    sessionUuid: readTrimmed(run.session_uuid),
    modelConfig: readModelConfig(run.model_config),
    tokenCount: firstOf(readCount, metadata.token_count, metadata.tokens, metadata.total_tokens, usage.total_tokens),
    messageCount: firstOf(readCount, metadata.message_count, metadata.messages, metadata.messageCount, usage.message_count),
    deliveryResults,
    durationSeconds: runDurationSeconds(startedAt, finishedAt),
  };
}

const INTERVAL_PREFIX = '@interval:';

/** The schedule of the older task record that only the mock backend still serves. */
export function readLegacyScheduleSpec(value: unknown): ScheduleSpec {
  const record = readRecord(value) ?? {};
  const timezone = DEFAULT_SCHEDULE_TIME_ZONE;
  const expression = typeof record.schedule_expr === 'string' ? record.schedule_expr : undefined;
  if (expression !== undefined && expression.trim() !== '') {
    if (expression.startsWith(INTERVAL_PREFIX)) {
      try {
        const interval = readIntervalSpec(JSON.parse(expression.slice(INTERVAL_PREFIX.length)), { legacy: true });
        if (interval) return { interval, timezone, type: 'interval' };
      } catch {
        // Not JSON: read as a cron text below, which validation then refuses.
      }
    }
    return { expr: expression, timezone, type: 'cron' };
  }
  const time = readTrimmed(record.schedule_time) ?? DEFAULT_RUN_TIME;
  const [hour = '9', minute = '0'] = time.split(':');
  const frequency = readTrimmed(record.schedule_frequency);
  const byFrequency: Record<string, string> = {
    hourly: '0 * * * *',
    weekdays: `${minute} ${hour} * * 1-5`,
    monthly: `${minute} ${hour} 1 * *`,
    weekly: `${minute} ${hour} * * 1`,
  };
  return { expr: (frequency && byFrequency[frequency]) || `${minute} ${hour} * * *`, timezone, type: 'cron' };
}
