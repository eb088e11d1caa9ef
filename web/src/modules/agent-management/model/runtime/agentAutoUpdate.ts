import { HttpError } from '../../../../http';
import { isRecord } from '../../../../chat';

export const INVALID_AUTO_UPDATE_REPLY = 'Invalid automatic update configuration';
export const AUTO_UPDATE_FIRST_DELAY_MS = 2000;
export const AUTO_UPDATE_SLOW_DELAY_MS = 10_000;
export const AUTO_UPDATE_MAX_DELAY_MS = 60_000;

export interface AgentAutoUpdate {
  enabled: boolean | null;
  revision: number;
  state: string;
  applied_enabled: boolean | null;
  applied_revision: number | null;
  error_code: string | null;
}

export function parseAgentAutoUpdate(reply: unknown): AgentAutoUpdate {
  if (!isRecord(reply)) throw new Error(INVALID_AUTO_UPDATE_REPLY);
  const { enabled, revision, state } = reply;
  if (!Number.isSafeInteger(revision) || !(enabled === null || typeof enabled === 'boolean') || typeof state !== 'string') throw new Error(INVALID_AUTO_UPDATE_REPLY);
  return {
    enabled,
    revision: revision as number,
    state,
    applied_enabled: typeof reply.applied_enabled === 'boolean' ? reply.applied_enabled : null,
    applied_revision: Number.isSafeInteger(reply.applied_revision) ? (reply.applied_revision as number) : null,
    error_code: typeof reply.error_code === 'string' && reply.error_code.trim() ? reply.error_code.trim() : null,
  };
}

export function isAutoUpdateApplied(config: AgentAutoUpdate): boolean {
  return (
    config.state === 'applied' &&
    config.applied_revision === config.revision &&
    config.applied_enabled !== null &&
    (config.enabled === null || config.enabled === config.applied_enabled)
  );
}

/** A saved value is taken only when the reply carries the target and a real revision. */
export function acceptsSaveReply(reply: AgentAutoUpdate, target: boolean): boolean {
  return reply.enabled === target && reply.revision >= 1;
}

/** Failures worth retrying quietly: the network, time-outs, rate limits and server errors. */
export function isTransientFailure(error: unknown): boolean {
  if (error instanceof HttpError) {
    if (error.kind === 'network' || error.kind === 'timeout') return true;
    const status = error.status ?? 0;
    return status === 0 || status === 408 || status === 429 || (status >= 500 && status <= 599);
  }
  if (error instanceof TypeError) return true;
  return error instanceof DOMException && error.name === 'TimeoutError';
}

const SLOW_STATES: readonly string[] = ['offline_pending', 'unsupported', 'failed'];

/** The wait before the next background refresh; slow states back off, doubling to a minute. */
export function nextAutoUpdateDelay(config: AgentAutoUpdate, refreshFailed: boolean, previousDelay: number | null): number {
  if (!refreshFailed && !SLOW_STATES.includes(config.state)) return AUTO_UPDATE_FIRST_DELAY_MS;
  if (previousDelay === null || previousDelay < AUTO_UPDATE_SLOW_DELAY_MS) return AUTO_UPDATE_SLOW_DELAY_MS;
  return Math.min(previousDelay * 2, AUTO_UPDATE_MAX_DELAY_MS);
}

export function shouldPollAutoUpdate(input: { config: AgentAutoUpdate | null; hasError: boolean; inFlight: boolean; refreshFailed: boolean; poll: boolean }): boolean {
  if (!input.config || input.hasError || input.inFlight) return false;
  return input.refreshFailed || (input.poll && !isAutoUpdateApplied(input.config));
}

export type AutoUpdateStatusKey =
  | 'saveFailed'
  | 'loadFailed'
  | 'saving'
  | 'loading'
  | 'containerDefault'
  | 'containerSaved'
  | 'enabled'
  | 'disabled'
  | 'lastReported'
  | 'unknown'
  | 'failed'
  | 'busy'
  | 'offline'
  | 'unsupported'
  | 'pending';

export function autoUpdateStatusKey(input: { error: 'load' | 'save' | null; saving: boolean; config: AgentAutoUpdate | null; container: boolean }): AutoUpdateStatusKey {
  const { config } = input;
  if (input.error === 'save') return 'saveFailed';
  if (input.error === 'load') return 'loadFailed';
  if (input.saving) return 'saving';
  if (!config) return 'loading';
  if (input.container) return config.enabled === null ? 'containerDefault' : 'containerSaved';
  if (isAutoUpdateApplied(config)) return config.applied_enabled ? 'enabled' : 'disabled';
  if (config.enabled === null) return config.applied_enabled !== null ? 'lastReported' : 'unknown';
  if (config.state === 'failed') return 'failed';
  if (config.error_code === 'auto_update_busy') return 'busy';
  if (config.state === 'offline_pending') return 'offline';
  if (config.state === 'unsupported') return 'unsupported';
  return 'pending';
}

/** The value the switch shows: the saved choice, else (on a host) what the runtime reported. */
export function autoUpdateShownValue(config: AgentAutoUpdate | null, container: boolean): boolean | null {
  if (!config) return null;
  if (config.enabled !== null) return config.enabled;
  return container ? null : config.applied_enabled;
}
