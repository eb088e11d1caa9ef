import { readArray, readBoolean, readRecord, readTrimmed, type JsonRecord } from '../../../chat';

export const MAX_DELIVERY_TARGETS = 20;
export const CHANNEL_PLATFORMS = ['weixin', 'wecom', 'dingtalk', 'feishu', 'lark', 'slack', 'teams', 'telegram'] as const;

export interface DeliveryTargetSession {
  sessionUuid: string;
  name: string;
  chatId: string;
  chatType: string;
  platform: string;
  channelAccountName: string;
  channelAccountUuid: string;
  channelAccountStatus: string;
  runtimeStatus: string;
  deliveryConfigHidden?: true;
}

export interface DeliveryTarget {
  targetType: 'channel_session';
  targetSessionUuid: string;
  targetSession: DeliveryTargetSession | null;
}

export interface DeliveryView {
  enabled: boolean;
  targets: DeliveryTarget[];
}

export interface DeliveryConfig {
  enabled: boolean;
  deliver_event_before_result?: boolean;
  targets?: { target_session_uuid: string; target_type: 'channel_session' }[];
}

/** Which form reads the session: the scheduled-task form defaults an unknown platform and takes camelCase too. */
export type DeliveryFormKind = 'scheduledTask' | 'webhook';

function field(record: JsonRecord, snake: string, camel: string, kind: DeliveryFormKind): string | undefined {
  return readTrimmed(record[snake]) ?? (kind === 'scheduledTask' ? readTrimmed(record[camel]) : undefined);
}

export function readDeliveryTargetSession(
  value: unknown,
  targetId: string,
  kind: DeliveryFormKind = 'scheduledTask',
): DeliveryTargetSession {
  const record = readRecord(value) ?? {};
  const sessionUuid = field(record, 'uuid', 'sessionUuid', kind) ?? targetId;
  const chatId = field(record, 'chat_id', 'chatId', kind) ?? '';
  const hidden = record.delivery_config_hidden === true || (kind === 'scheduledTask' && record.deliveryConfigHidden === true);
  return {
    sessionUuid,
    name: field(record, 'name', 'name', kind) ?? (chatId || sessionUuid),
    chatId,
    chatType: field(record, 'chat_type', 'chatType', kind) ?? 'unknown',
    platform: field(record, 'platform', 'platform', kind) ?? (kind === 'scheduledTask' ? 'unknown' : ''),
    channelAccountName: field(record, 'channel_account_name', 'channelAccountName', kind) ?? '',
    channelAccountUuid: field(record, 'channel_account_uuid', 'channelAccountUuid', kind) ?? '',
    channelAccountStatus: field(record, 'channel_account_status', 'channelAccountStatus', kind) ?? '',
    runtimeStatus: field(record, 'runtime_status', 'runtimeStatus', kind) ?? '',
    ...(hidden ? { deliveryConfigHidden: true as const } : {}),
  };
}

/** Not enabled: no targets. A target counts only as a channel session with a session id. */
export function readDeliveryConfig(value: unknown, kind: DeliveryFormKind = 'scheduledTask'): DeliveryView {
  const record = readRecord(value);
  if (!record || readBoolean(record.enabled) !== true) return { enabled: false, targets: [] };
  const targets: DeliveryTarget[] = [];
  for (const entry of readArray(record.targets) ?? []) {
    const target = readRecord(entry);
    if (!target || target.target_type !== 'channel_session') continue;
    const session = readRecord(target.target_session);
    const id = readTrimmed(target.target_session_uuid) ?? readTrimmed(session?.uuid);
    if (id === undefined) continue;
    targets.push({
      targetType: 'channel_session',
      targetSessionUuid: id,
      targetSession: session ? readDeliveryTargetSession(session, id, kind) : null,
    });
  }
  return { enabled: true, targets };
}

/** Distinct, trimmed, non-empty session ids in their first order. */
export function distinctTargetIds(ids: readonly (string | null | undefined)[]): string[] {
  const seen = new Set<string>();
  for (const id of ids) {
    const trimmed = typeof id === 'string' ? id.trim() : '';
    if (trimmed !== '') seen.add(trimmed);
  }
  return [...seen];
}

export function buildDeliveryConfig(
  ids: readonly (string | null | undefined)[],
  webhook?: { deliverEventBeforeResult: boolean },
): DeliveryConfig {
  const distinct = distinctTargetIds(ids);
  if (distinct.length === 0) {
    return webhook ? { enabled: false, deliver_event_before_result: false } : { enabled: false };
  }
  return {
    enabled: true,
    ...(webhook ? { deliver_event_before_result: webhook.deliverEventBeforeResult } : {}),
    targets: distinct.map((id) => ({ target_session_uuid: id, target_type: 'channel_session' as const })),
  };
}
