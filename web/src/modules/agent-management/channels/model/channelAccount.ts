import { readBoolean, readRecord, readTrimmed, type JsonRecord } from '../../../../chat';
import {
  BUILT_IN_PLATFORM_NAMES,
  DEFAULT_CHATTERBOX_RULES,
  isChatterboxPlatform,
  normalizePlatform,
} from './channelPlatforms';

export type ChannelPermissionMode = 'default' | 'full_access';
export type ChannelDisplayStatus = 'running' | 'notStarted' | 'failed' | 'invalid';

export interface ChannelGatewayAccount {
  bindingUuid: string;
  platform: string;
  accountUuid: string;
  displayName: string;
  alias: string;
  accountKey: string;
  enabled: boolean;
  chatterboxEnabled: boolean;
  chatterboxRules: string;
  interactionTemplateId: string;
  permissionMode: ChannelPermissionMode;
  invalid: boolean;
  invalidReason: string;
  lastError: string;
  runtimeStatus: string;
  status: string;
  streamConnectionState: string;
  overwrittenByAgentName: string;
  webhookUrl: string;
  mode: string;
  channelUuid: string;
  createdAt: string;
  updatedAt: string;
  workspaceUuid: string;
}

const text = (value: unknown): string => readTrimmed(value) ?? '';

function absoluteUrl(url: string, apiBase: string): string {
  if (url === '') return '';
  try {
    const resolved = new URL(url, apiBase);
    return resolved.protocol === 'https:' || resolved.protocol === 'http:' ? resolved.href : '';
  } catch {
    return '';
  }
}

/** Create and update replies may wrap the integration; the inner object comes first. */
export function mergeIntegrationReply(reply: unknown): JsonRecord | undefined {
  const record = readRecord(reply);
  if (!record) return undefined;
  const inner = readRecord(record.integration);
  if (!inner) return record;
  const { integration: _inner, ...outer } = record;
  return { ...inner, ...Object.fromEntries(Object.entries(outer).filter(([key]) => inner[key] === undefined)) };
}

/** An integration as a console row; none without a binding or a platform. */
export function readChannelAccount(value: unknown, apiBase: string): ChannelGatewayAccount | undefined {
  const record = mergeIntegrationReply(value);
  const bindingUuid = text(record?.binding_uuid);
  const platform = normalizePlatform(text(record?.platform));
  if (!record || bindingUuid === '' || platform === '') return undefined;
  const runtime = readRecord(record.runtime) ?? {};
  const status = readRecord(record.status) ?? {};
  const credentials = readRecord(record.credentials) ?? {};
  const enabled = readBoolean(record.enabled) ?? true;
  const alias = text(record.alias);
  const name = text(record.name);
  const chatterbox = isChatterboxPlatform(platform);
  const invalid =
    readBoolean(status.invalid) ?? (status.binding_status === 'invalid' || status.channel_status === 'invalid');
  const lastError =
    text(status.last_error) || text(status.last_runtime_error) || text(runtime.stream_last_error) || text(runtime.last_error) || text(runtime.last_runtime_error);
  const connected = runtime.socket_status === 'connected' || status.socket_status === 'connected';
  const runtimeStatus = !enabled
    ? 'stopped'
    : text(runtime.runtime_status) || (connected ? 'running' : lastError !== '' ? 'failed' : 'stopped');
  const permission = readRecord(record.session_policy)?.permission_mode;
  return {
    bindingUuid,
    platform,
    accountUuid: text(runtime.account_uuid) || bindingUuid,
    displayName: alias || name || BUILT_IN_PLATFORM_NAMES[platform] || platform,
    alias,
    accountKey: text(credentials.app_id) || text(credentials.client_id) || text(credentials.bot_id) || text(credentials.robot_code) || name,
    enabled,
    chatterboxEnabled: chatterbox && readBoolean(record.chatterbox_enabled) === true,
    chatterboxRules: chatterbox ? text(record.chatterbox_rules) || DEFAULT_CHATTERBOX_RULES : '',
    interactionTemplateId: text(readRecord(record.platform_config)?.interaction_template_id),
    permissionMode: permission === 'full_access' ? 'full_access' : 'default',
    invalid,
    invalidReason: text(status.invalid_reason),
    lastError,
    runtimeStatus,
    status: text(runtime.status) || (enabled ? 'active' : 'inactive'),
    streamConnectionState: text(runtime.stream_connection_state),
    overwrittenByAgentName: text(status.overwritten_by_agent_name),
    webhookUrl: absoluteUrl(text(runtime.webhook_url), apiBase),
    mode: text(record.mode),
    channelUuid: text(record.channel_uuid),
    createdAt: text(record.created_at),
    updatedAt: text(record.updated_at),
    workspaceUuid: text(runtime.workspace_uuid),
  };
}

export function channelDisplayStatus(account: ChannelGatewayAccount): ChannelDisplayStatus {
  if (account.invalid) return 'invalid';
  if (account.runtimeStatus === 'running') {
    const state = account.streamConnectionState;
    return state === '' || state === 'connected' ? 'running' : 'failed';
  }
  return account.runtimeStatus === 'failed' ? 'failed' : 'notStarted';
}

/** What a start or stop reply changes (the `account` inside, else the reply); the rest is kept. */
export function applyRuntimeReply(account: ChannelGatewayAccount, reply: unknown): ChannelGatewayAccount {
  const outer = readRecord(reply);
  const record = readRecord(outer?.account) ?? outer;
  if (!record) return account;
  const state = readRecord(record.state) ?? {};
  const alias = readTrimmed(record.alias);
  const displayName = alias ?? readTrimmed(record.display_name);
  const lastError =
    readTrimmed(record.last_error) ?? readTrimmed(state.stream_last_error) ?? readTrimmed(state.last_runtime_error) ?? readTrimmed(state.last_error);
  const pick = (value: unknown, fallback: string): string => readTrimmed(value) ?? fallback;
  return {
    ...account,
    alias: alias ?? account.alias,
    displayName: displayName ?? account.displayName,
    accountKey: pick(record.account_key, account.accountKey),
    accountUuid: pick(record.account_uuid, account.accountUuid),
    channelUuid: pick(record.channel_uuid, account.channelUuid),
    lastError: lastError ?? '',
    platform: normalizePlatform(pick(record.platform, account.platform)),
    runtimeStatus: pick(record.runtime_status, account.runtimeStatus),
    status: pick(record.status, account.status),
    streamConnectionState: readTrimmed(state.stream_connection_state) ?? '',
    updatedAt: pick(record.updated_at, account.updatedAt),
    workspaceUuid: pick(record.workspace_uuid, account.workspaceUuid),
  };
}

/** Which runtime operation the switch runs for this account. */
export function runtimeAction(account: ChannelGatewayAccount): 'stop' | 'enable' | 'start' {
  if (account.runtimeStatus === 'running') return 'stop';
  if (!account.enabled || account.status === 'inactive') return 'enable';
  return 'start';
}

/** Bullets plus the last 4 characters: the URL carries the account's secret path. The bullet
 * count is fixed so the masked text tells nothing about the length. */
export function maskWebhookUrl(url: string): string {
  const chars = [...url.trim()];
  return chars.length <= 4 ? '••••••••' : `••••••••${chars.slice(-4).join('')}`;
}
