import { isHttpError, messageWithCode } from '../../../http';
import { readRecord, readString } from '../../../chat';
import { INVALID_INTERVAL_EVERY } from './intervalSpec';
import type { Translate } from './scheduleSummary';

const MINIMUM_INTERVAL_MESSAGE = 'cron schedule minimum interval must be at least 1h0m0s';
const RANGE_MESSAGES: ReadonlySet<string> = new Set([
  'schedule time must be within years 1000 through 9999',
  'no matching interval time before year 10000',
]);
const EVERY_RANGE_MESSAGE = /^interval\.every must be between 1 and \d+ for (hour|day|week|month|year)$/;

/** The user text of a failed save, from the service's validation messages where it has one. */
export function scheduleErrorMessage(error: unknown, fallback: string, t: Translate): string {
  if (error instanceof RangeError && error.message === INVALID_INTERVAL_EVERY) return t('errors.scheduleInvalid');
  if (!isHttpError(error)) return fallback || t('errors.submitFailed');
  if (error.status === 400 && error.errorCode === 'invalid_request_body') {
    const message = error.backendMessage ?? error.message;
    if (message === MINIMUM_INTERVAL_MESSAGE) return t('errors.scheduleMinimumInterval');
    if (RANGE_MESSAGES.has(message)) return t('errors.scheduleRange');
    if (EVERY_RANGE_MESSAGE.test(message)) return t('errors.scheduleInvalid');
  }
  return messageWithCode(error, '', { includeCode: false });
}

export type DeliveryErrorKind =
  | 'targetsRequired'
  | 'maxTargets'
  | 'sessionUnavailable'
  | 'agentMismatch'
  | 'channelUnbound'
  | 'accountInvalid'
  | 'invalidConfig';

const DELIVERY_MESSAGES: readonly (readonly [DeliveryErrorKind, readonly string[]])[] = [
  ['targetsRequired', ['delivery.targets is required']],
  ['maxTargets', ['delivery.targets cannot exceed 20']],
  ['sessionUnavailable', ['delivery target session not found', 'delivery target session must be active']],
  ['agentMismatch', ['delivery target session agent does not match']],
  ['channelUnbound', ['delivery target channel is not bound']],
  ['accountInvalid', ['delivery target channel account not found', 'delivery target channel account cannot be deleted or invalid']],
  [
    'invalidConfig',
    [
      'delivery.targets.target_type',
      'delivery.targets.target_session_uuid',
      'delivery target session must be a conversation session',
      'delivery target session must be a channel session',
    ],
  ],
];

export const DELIVERY_ERROR_KEYS: Readonly<Record<DeliveryErrorKind, string>> = {
  targetsRequired: 'errors.deliveryTargetsRequired',
  maxTargets: 'errors.deliveryMaxTargets',
  sessionUnavailable: 'errors.deliverySessionUnavailable',
  agentMismatch: 'errors.deliveryAgentMismatch',
  channelUnbound: 'errors.deliveryChannelUnbound',
  accountInvalid: 'errors.deliveryAccountInvalid',
  invalidConfig: 'errors.deliveryInvalidConfig',
};

export function deliveryErrorKind(error: unknown): DeliveryErrorKind | null {
  const data = readRecord(isHttpError(error) ? error.data : (error as { data?: unknown } | null)?.data);
  const own = error instanceof Error ? error.message : readString((error as { message?: unknown } | null)?.message);
  const message = (readString(data?.message) ?? own ?? '').trim().toLowerCase();
  if (message === '') return null;
  for (const [kind, needles] of DELIVERY_MESSAGES) {
    if (needles.some((needle) => message.includes(needle))) return kind;
  }
  return null;
}

/** A save failure shows the delivery message when there is one, else the schedule message. */
export function scheduledTaskSaveErrorMessage(error: unknown, t: Translate): string {
  const kind = deliveryErrorKind(error);
  return kind ? t(DELIVERY_ERROR_KEYS[kind]) : scheduleErrorMessage(error, t('errors.submitFailed'), t);
}

export type RunNowErrorKind = 'busy' | 'notReady' | 'generic';

export function runNowErrorKind(error: unknown): RunNowErrorKind {
  if (isHttpError(error) && error.status === 409) {
    if (error.errorCode === 'session_busy') return 'busy';
    if (error.errorCode === 'shared_session_not_ready') return 'notReady';
  }
  return 'generic';
}

export type ScheduledTaskLoadErrorKind = 'permission' | 'notFound' | 'generic';

export function scheduledTaskLoadErrorKind(error: unknown): ScheduledTaskLoadErrorKind {
  if (!isHttpError(error)) return 'generic';
  const code = error.errorCode;
  if (error.kind === 'permission' || error.status === 403 || code === 'permission_denied') return 'permission';
  if (error.kind === 'notFound' || error.status === 404 || code === 'resource_not_found' || code === 'session_not_found') {
    return 'notFound';
  }
  return 'generic';
}
