import { readNumber, readRecord, readTrimmed } from '../../../../chat';

export type SelfObservabilityState = 'applied' | 'applying' | 'failed' | 'offline_pending' | 'unsupported';
export const SELF_OBSERVABILITY_COOLDOWN_SECONDS = 5;
const STATES: readonly string[] = ['applied', 'applying', 'failed', 'offline_pending', 'unsupported'];

export interface AgentSelfObservability {
  enabled: boolean;
  revision: number;
  appliedEnabled: boolean | null;
  appliedRevision: number | null;
  state: SelfObservabilityState;
  errorCode: string;
  updatedAt: string;
}

export function parseSelfObservability(reply: unknown): AgentSelfObservability {
  const outer = readRecord(reply);
  const record = readRecord(outer?.self_observability) ?? {};
  const state = typeof record.state === 'string' && STATES.includes(record.state) ? (record.state as SelfObservabilityState) : 'offline_pending';
  return {
    enabled: record.enabled === true,
    revision: readNumber(record.revision) ?? 0,
    appliedEnabled: typeof record.applied_enabled === 'boolean' ? record.applied_enabled : null,
    appliedRevision: readNumber(record.applied_revision) ?? null,
    state,
    errorCode: readTrimmed(record.error_code) ?? '',
    updatedAt: readTrimmed(record.updated_at) ?? readTrimmed(outer?.updated_at) ?? '',
  };
}

/** A loaded record replaces the shown one only when it is not older. */
export function acceptsLoadedRecord(current: AgentSelfObservability | null, next: AgentSelfObservability): boolean {
  return current === null || next.revision >= current.revision;
}

export class AgentSelfObservabilityRateLimitError extends Error {
  readonly retryAfterSeconds: number;

  constructor(retryAfterSeconds: number | null | undefined) {
    super('Agent self-observability update is rate limited');
    this.name = 'AgentSelfObservabilityRateLimitError';
    const seconds = typeof retryAfterSeconds === 'number' && Number.isFinite(retryAfterSeconds) ? retryAfterSeconds : SELF_OBSERVABILITY_COOLDOWN_SECONDS;
    this.retryAfterSeconds = Math.max(1, Math.ceil(seconds));
  }
}

export type StatusTone = 'neutral' | 'pending' | 'danger' | 'progress' | 'success';

export interface SelfObservabilityStatus {
  key: string;
  tone: StatusTone;
  busy: boolean;
  seconds?: number;
}

const FAILED_CODES: readonly string[] = ['otel_config_missing', 'otel_protocol_invalid', 'otel_drain_timeout'];

/** The status line of the collection control, first match wins. Keys under `workspace.runtime.collection.`. */
export function selfObservabilityStatus(input: {
  initialLoading: boolean;
  cooldownSeconds: number;
  hasLoadError: boolean;
  hasRefreshError: boolean;
  record: AgentSelfObservability | null;
  compact: boolean;
}): SelfObservabilityStatus {
  const { record } = input;
  if (input.initialLoading) return { key: 'loading', tone: 'neutral', busy: true };
  if (input.cooldownSeconds > 0) return { key: 'cooldown', tone: 'pending', busy: false, seconds: input.cooldownSeconds };
  if (input.hasLoadError || !record) return { key: 'loadFailed', tone: 'danger', busy: false };
  if (input.hasRefreshError) return { key: 'refreshFailed', tone: 'pending', busy: true };
  if (record.state === 'applying') return { key: record.enabled ? 'turningOn' : 'turningOff', tone: 'progress', busy: true };
  if (record.state === 'offline_pending') return { key: 'offline', tone: 'pending', busy: false };
  if (record.state === 'unsupported') return { key: 'unsupported', tone: 'pending', busy: false };
  if (record.state === 'failed') return { key: FAILED_CODES.includes(record.errorCode) ? `failedCodes.${record.errorCode}` : 'failed', tone: 'danger', busy: false };
  if (record.enabled) return { key: input.compact ? 'enabledCompact' : 'enabled', tone: 'success', busy: false };
  return { key: input.compact ? 'disabledCompact' : 'disabled', tone: 'neutral', busy: false };
}

