import { isSensitiveText } from '../sensitive/isSensitiveText';
import type { CardTranslate } from '../tool-calls/describeToolCall';

export const RUNTIME_ERROR_VALUE_LIMIT = 8192;

export interface RuntimeErrorRow {
  key: string;
  label: string;
  value: string;
  truncated: boolean;
}

export interface RuntimeErrorView {
  traceId?: string;
  rows: RuntimeErrorRow[];
}

/** Cuts a value to the limit without leaving half a surrogate pair at the end. */
export function cutValue(text: string): { value: string; truncated: boolean } {
  if (text.length <= RUNTIME_ERROR_VALUE_LIMIT) return { value: text, truncated: false };
  let value = text.slice(0, RUNTIME_ERROR_VALUE_LIMIT);
  const last = value.charCodeAt(value.length - 1);
  if (last >= 0xd800 && last <= 0xdbff) value = value.slice(0, -1);
  return { value, truncated: true };
}

function nonBlank(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim() ? value : undefined;
}

function safeCount(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isSafeInteger(value) && value >= 0 ? value : undefined;
}

/** The rows of a run's structured error; nothing when the error is not an object. */
export function runtimeErrorView(error: unknown, t: CardTranslate): RuntimeErrorView | undefined {
  if (typeof error !== 'object' || error === null || Array.isArray(error)) return undefined;
  const e = error as Record<string, unknown>;
  const trace = typeof e.trace_id === 'string' ? e.trace_id.trim() : '';
  // eslint-disable-next-line no-control-regex
  const traceId = trace && trace.length <= 512 && !/[\u0000-\u001f\u007f]/.test(trace) ? trace : undefined;
  const rows: RuntimeErrorRow[] = [];
  const push = (key: string, value: string) => rows.push({ key, label: t(`runtimeError.${key}`), ...cutValue(value) });
  const providerMessage = nonBlank(e.provider_message);
  const message = nonBlank(e.message);
  const sensitive = [providerMessage, message].some((text) => text !== undefined && isSensitiveText(text));
  const kind = nonBlank(e.kind);
  if (kind) push('kind', kind);
  if (typeof e.provider_status === 'number' && Number.isInteger(e.provider_status) && e.provider_status >= 100 && e.provider_status <= 599) {
    push('httpStatus', String(e.provider_status));
  }
  if (providerMessage && !sensitive) push('providerMessage', providerMessage);
  if (message) push('message', sensitive ? t('runtimeError.hiddenSensitiveText') : message);
  if (typeof e.retryable === 'boolean') push('retryable', e.retryable ? t('runtimeError.retryableYes') : t('runtimeError.retryableNo'));
  const retryAfter = safeCount(e.retry_after_ms);
  if (retryAfter !== undefined) push('retryAfter', String(retryAfter));
  const rateLimits = safeCount(e.consecutive_rate_limits);
  if (rateLimits !== undefined) push('rateLimitCount', String(rateLimits));
  if (!traceId && rows.length === 0) return undefined;
  return { ...(traceId ? { traceId } : {}), rows };
}
