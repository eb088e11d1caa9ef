import { readBoolean, readRecord, readTrimmed, type JsonRecord } from '../../../../chat';
import type { ChannelPermissionMode } from './channelAccount';
import type { ChannelCredentialField, ChannelGatewayConnector } from './channelConnector';
import { isChatterboxPlatform } from './channelPlatforms';

export const QR_POLL_INTERVAL_MS = 2_500;
export const OVERWRITE_REQUIRED_CODE = 'channel_account_overwrite_required';

export type ChannelLoginStatus = 'pending' | 'approved' | 'expired' | 'failed';

export interface ChannelGatewayLogin {
  challengeUuid: string;
  bindingUuid: string;
  expiresAt: string;
  platform: string;
  qrCodeUrl: string;
  status: ChannelLoginStatus;
  account?: JsonRecord;
}

export interface ChannelConnectSettings {
  permissionMode: ChannelPermissionMode;
  chatterboxEnabled: boolean;
  chatterboxRules: string;
  interactionTemplateId: string;
}

const text = (value: unknown): string => readTrimmed(value) ?? '';

/** Trimmed required values plus optional ones that are not blank. */
export function credentialValues(fields: readonly ChannelCredentialField[], values: Readonly<Record<string, string>>): Record<string, string> {
  const out: Record<string, string> = {};
  for (const field of fields) {
    const value = (Object.hasOwn(values, field.name) ? values[field.name] : '')?.trim() ?? '';
    if (value !== '' || field.required) out[field.name] = value;
  }
  return out;
}

export function credentialsComplete(fields: readonly ChannelCredentialField[], values: Readonly<Record<string, string>>): boolean {
  return fields.length > 0 && fields.every((field) => !field.required || (values[field.name] ?? '').trim() !== '');
}

function chatterboxConfig(platform: string, settings: ChannelConnectSettings): Record<string, unknown> {
  if (!isChatterboxPlatform(platform)) return {};
  const rules = settings.chatterboxRules.trim();
  return { chatterbox_enabled: settings.chatterboxEnabled, ...(rules ? { chatterbox_rules: rules } : {}) };
}

export function buildCredentialBody(
  connector: ChannelGatewayConnector,
  values: Readonly<Record<string, string>>,
  settings: ChannelConnectSettings,
  overwrite: boolean,
): Record<string, unknown> {
  const credentials = credentialValues(connector.credentialFields, values);
  return {
    ...(Object.keys(credentials).length > 0 ? { credentials } : {}),
    enabled: true,
    ...chatterboxConfig(connector.platform, settings),
    entry_policy: { group_at_bot_only: true, group_chat_enabled: true, private_chat_enabled: true },
    mode: connector.mode,
    platform: connector.platform,
    platform_config: connector.platform === 'dingtalk' ? { interaction_template_id: settings.interactionTemplateId.trim() } : {},
    reply_policy: { send_final_only: true, send_thinking: false },
    session_policy: { conversation_scope: 'chat', permission_mode: settings.permissionMode },
    ...(overwrite ? { overwrite: true } : {}),
  };
}

export function buildQrStartBody(platform: string, settings: ChannelConnectSettings): Record<string, unknown> {
  return {
    auto_start: true,
    config: chatterboxConfig(platform, settings),
    mode: 'qr_code',
    session_policy: { conversation_scope: 'chat', permission_mode: settings.permissionMode },
  };
}

export function readChannelLogin(reply: unknown): ChannelGatewayLogin | undefined {
  const outer = readRecord(reply);
  const record = readRecord(outer?.challenge) ?? outer;
  if (!record) return undefined;
  const status = record.status ?? outer?.status;
  const account = readRecord(record.account) ?? readRecord(outer?.account);
  return {
    challengeUuid: text(record.challenge_uuid) || text(record.uuid),
    bindingUuid: text(record.binding_uuid),
    expiresAt: text(record.expires_at),
    platform: text(record.platform),
    qrCodeUrl: text(record.qr_code_url),
    status: status === 'approved' || status === 'expired' || status === 'failed' ? status : 'pending',
    ...(account ? { account } : {}),
  };
}

export interface QrPollState {
  open: boolean;
  challenge: ChannelGatewayLogin | null;
  polling: boolean;
  qrConflictPending: boolean;
}

/** A poll is due only while the dialog is open, the challenge pending and nothing else in flight. */
export function shouldPollQr(state: QrPollState): boolean {
  return state.open && state.challenge?.status === 'pending' && !state.polling && !state.qrConflictPending;
}

export interface OverwriteConflict {
  differentAgent: boolean;
  existingAccountName: string;
  existingAgentName: string;
  message: string;
}

interface ErrorLike {
  message?: unknown;
  backendMessage?: unknown;
  code?: unknown;
  errorCode?: unknown;
  error_code?: unknown;
  data?: unknown;
}

function errorParts(error: unknown): { record: ErrorLike; data: JsonRecord | undefined } {
  const record = (typeof error === 'object' && error !== null ? error : {}) as ErrorLike;
  return { record, data: readRecord(record.data) };
}

/** The service's own message (the client's generic one only when the service gave none). */
export function errorMessage(record: ErrorLike, data: JsonRecord | undefined): string {
  return text(record.backendMessage) || text(data?.message) || text(record.message);
}

/** The overwrite conflict an error carries, if any. */
export function readOverwriteConflict(error: unknown): OverwriteConflict | undefined {
  const { record, data } = errorParts(error);
  const code = [record.errorCode, record.error_code, data?.errorCode, data?.error_code, record.code].find((c) => c === OVERWRITE_REQUIRED_CODE);
  if (code === undefined) return undefined;
  const details = readRecord(data?.content) ?? data ?? {};
  return {
    differentAgent:
      details.overwrite_type === 'different_agent_same_channel_account' ||
      readBoolean(details.invalidates_old_link) === true ||
      readBoolean(details.requires_new_account) === true,
    existingAccountName: text(details.existing_account_name),
    existingAgentName: text(details.existing_agent_name),
    message: errorMessage(record, data) || 'Channel account overwrite confirmation is required.',
  };
}

export type CredentialErrorKind = 'invalidClientSecret' | 'validationFailed' | 'other';

/**
 * Which credential text an error gets. Upstream validation errors often embed the provider's
 * reply and address; those are replaced by our text so no raw upstream detail reaches a toast.
 */
export function classifyCredentialError(error: unknown): CredentialErrorKind {
  const { record, data } = errorParts(error);
  const message = errorMessage(record, data);
  const code = text(record.code) || text(record.errorCode) || text(record.error_code);
  const parts = [message, code];
  const bodyAt = message.indexOf('body=');
  if (bodyAt !== -1) {
    try {
      const body = readRecord(JSON.parse(message.slice(bodyAt + 5)));
      parts.push(text(body?.code), text(body?.message));
    } catch {
      // Not JSON: the text itself still decides below.
    }
  }
  const joined = parts.join(' ').toLowerCase();
  if (joined.includes('invalidclientidorsecret') || joined.includes('无效的clientid或者clientsecret')) return 'invalidClientSecret';
  if (
    code === 'credential_validation_failed' ||
    ['credential validation failed', 'validatecredential', 'status=400', 'body=', 'http://', 'https://'].some((needle) => joined.includes(needle))
  ) {
    return 'validationFailed';
  }
  return 'other';
}

export interface QrTimers {
  setTimeout: (run: () => void, ms: number) => unknown;
  clearTimeout: (handle: unknown) => void;
}

const globalTimers: QrTimers = {
  setTimeout: (run, ms) => globalThis.setTimeout(run, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>),
};

/**
 * Arms the next poll 2,500 ms after a state change when one is due; the returned function
 * disarms it (the view calls it on every later change, on close and on platform change).
 */
export function armQrPoll(state: QrPollState, poll: () => void, timers: QrTimers = globalTimers): () => void {
  if (!shouldPollQr(state)) return () => undefined;
  const handle = timers.setTimeout(poll, QR_POLL_INTERVAL_MS);
  return () => timers.clearTimeout(handle);
}

export type QrPollOutcome =
  | { kind: 'challenge'; challenge: ChannelGatewayLogin }
  | { kind: 'account'; accountUuid: string }
  | { kind: 'failed'; message: string };

/** What a poll reply means for the dialog. */
export function readQrPollReply(current: ChannelGatewayLogin, reply: unknown): QrPollOutcome {
  const login = readChannelLogin(reply);
  if (login?.account) {
    const accountUuid = text(login.account.account_uuid) || text(login.account.uuid);
    return accountUuid ? { kind: 'account', accountUuid } : { kind: 'failed', message: 'message channel login account is invalid' };
  }
  if (!login || login.status === 'approved') return { kind: 'failed', message: 'message channel login account is invalid' };
  const challenge: ChannelGatewayLogin = {
    ...current,
    status: login.status,
    qrCodeUrl: login.qrCodeUrl || current.qrCodeUrl,
    expiresAt: login.expiresAt || current.expiresAt,
  };
  return { kind: 'challenge', challenge: login.status === 'pending' ? challenge : { ...challenge, bindingUuid: '' } };
}
