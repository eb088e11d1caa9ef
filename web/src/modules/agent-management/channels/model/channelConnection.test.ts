import { afterEach, describe, expect, it, vi } from 'vitest';
import { HttpError } from '../../../../http';
import {
  armQrPoll,
  buildCredentialBody,
  buildQrStartBody,
  classifyCredentialError,
  credentialsComplete,
  QR_POLL_INTERVAL_MS,
  readChannelLogin,
  readOverwriteConflict,
  readQrPollReply,
  type ChannelConnectSettings,
  type ChannelGatewayLogin,
  type QrPollState,
} from './channelConnection';
import { readChannelConnector, type ChannelGatewayConnector } from './channelConnector';
import { isDisplayableQrUrl } from './qrImage';

function connector(row: Record<string, unknown>): ChannelGatewayConnector {
  const read = readChannelConnector(row);
  if (!read) throw new Error('fixture does not read');
  return read;
}

const schema = { fields: [{ name: 'client_id', required: true }, { name: 'client_secret', required: true, sensitive: true }] };
const dingtalk = connector({ platform: 'dingtalk', login_modes: ['credential'], capabilities: { webhook: false }, credential_schema: schema });
const slack = connector({ platform: 'slack', login_modes: ['credential'], capabilities: { webhook: true }, credential_schema: { fields: [{ name: 'bot_token', required: true }] } });
const settings: ChannelConnectSettings = { permissionMode: 'default', chatterboxEnabled: true, chatterboxRules: ' rules ', interactionTemplateId: ' tpl ' };

function httpError(init: { errorCode?: string; backendMessage?: string; data?: unknown; message?: string }): HttpError {
  return new HttpError({
    message: init.message ?? 'request failed',
    kind: 'business',
    status: 409,
    statusText: null,
    code: 409,
    errorCode: init.errorCode ?? null,
    backendMessage: init.backendMessage ?? null,
    traceId: null,
    retryAfterSeconds: null,
    translationKey: null,
    data: init.data ?? null,
    method: 'POST',
    url: '/x',
    notify: false,
  });
}

describe('credential connection', () => {
  it('builds the dingtalk body with trimmed values and template, no chatterbox', () => {
    expect(buildCredentialBody(dingtalk, { client_id: ' id ', client_secret: 's', stray: 'x' }, settings, false)).toEqual({
      credentials: { client_id: 'id', client_secret: 's' },
      enabled: true,
      entry_policy: { group_at_bot_only: true, group_chat_enabled: true, private_chat_enabled: true },
      mode: 'socket',
      platform: 'dingtalk',
      platform_config: { interaction_template_id: 'tpl' },
      reply_policy: { send_final_only: true, send_thinking: false },
      session_policy: { conversation_scope: 'chat', permission_mode: 'default' },
    });
  });

  it('builds the slack body with chatterbox settings and overwrite when confirming', () => {
    const body = buildCredentialBody(slack, { bot_token: 'xoxb' }, settings, true);
    expect(body).toMatchObject({ chatterbox_enabled: true, chatterbox_rules: 'rules', mode: 'webhook', platform_config: {}, overwrite: true });
    expect(buildQrStartBody('slack', settings)).toEqual({
      auto_start: true,
      config: { chatterbox_enabled: true, chatterbox_rules: 'rules' },
      mode: 'qr_code',
      session_policy: { conversation_scope: 'chat', permission_mode: 'default' },
    });
  });

  it.each([
    [{ client_id: 'a', client_secret: 'b' }, true],
    [{ client_id: 'a', client_secret: '  ' }, false],
    [{}, false],
  ])('complete %j: %s', (values, complete) => {
    expect(credentialsComplete(dingtalk.credentialFields, values)).toBe(complete);
  });

  it.each([
    ['invalid secret (English)', httpError({ backendMessage: 'upstream said InvalidClientIdOrSecret' }), 'invalidClientSecret'],
    ['invalid secret (Chinese)', httpError({ backendMessage: '无效的clientId或者clientSecret' }), 'invalidClientSecret'],
    ['invalid secret inside body=', httpError({ backendMessage: 'failed body={"code":"x","message":"invalidClientIdOrSecret"}' }), 'invalidClientSecret'],
    ['validation code', httpError({ errorCode: 'credential_validation_failed' }), 'validationFailed'],
    ['upstream address', httpError({ backendMessage: 'POST https://oapi.example.test/gettoken failed' }), 'validationFailed'],
    ['status=400', httpError({ backendMessage: 'validate: status=400' }), 'validationFailed'],
    ['plain failure', httpError({ backendMessage: 'quota exceeded' }), 'other'],
    ['not an error', 'boom', 'other'],
  ])('%s', (_name, error, kind) => {
    expect(classifyCredentialError(error)).toBe(kind);
  });

  it.each([
    ['different agent by type', { overwrite_type: 'different_agent_same_channel_account', existing_agent_name: 'Other' }, true],
    ['different agent by new account', { requires_new_account: true }, true],
    ['same agent', { overwrite_type: 'same_agent', existing_account_name: 'Bot' }, false],
  ])('conflict: %s', (_name, content, different) => {
    const conflict = readOverwriteConflict(httpError({ errorCode: 'channel_account_overwrite_required', data: { content } }));
    expect(conflict?.differentAgent).toBe(different);
  });

  it('reads no conflict from other errors', () => {
    expect(readOverwriteConflict(httpError({ errorCode: 'other' }))).toBeUndefined();
    expect(readOverwriteConflict(null)).toBeUndefined();
  });
});

describe('QR login', () => {
  afterEach(() => vi.useRealTimers());
  const pending = readChannelLogin({ challenge: { uuid: 'ch1', status: 'weird', qr_code_url: 'https://qr', binding_uuid: 'bd' } }) as ChannelGatewayLogin;
  const state = (change: Partial<QrPollState>): QrPollState => ({ open: true, challenge: pending, polling: false, qrConflictPending: false, ...change });

  it('reads an unknown status as pending', () => {
    expect(pending).toMatchObject({ challengeUuid: 'ch1', status: 'pending' });
  });

  it.each<[string, Partial<QrPollState>, number]>([
    ['pending', {}, 1],
    ['dialog closed', { open: false }, 0],
    ['poll in flight', { polling: true }, 0],
    ['conflict waiting', { qrConflictPending: true }, 0],
    ['expired', { challenge: { ...pending, status: 'expired' } }, 0],
    ['failed', { challenge: { ...pending, status: 'failed' } }, 0],
    ['no challenge', { challenge: null }, 0],
  ])('%s arms %i poll(s) 2,500 ms later', (_name, change, polls) => {
    vi.useFakeTimers();
    const poll = vi.fn();
    armQrPoll(state(change), poll);
    vi.advanceTimersByTime(QR_POLL_INTERVAL_MS - 1);
    expect(poll).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(poll).toHaveBeenCalledTimes(polls);
  });

  it('disarming cancels the armed poll', () => {
    vi.useFakeTimers();
    const poll = vi.fn();
    armQrPoll(state({}), poll)();
    vi.advanceTimersByTime(QR_POLL_INTERVAL_MS * 3);
    expect(poll).not.toHaveBeenCalled();
  });

  it.each([
    ['still pending', { status: 'pending' }, { kind: 'challenge', challenge: pending }],
    ['expired forgets its binding', { status: 'expired' }, { kind: 'challenge', challenge: { ...pending, status: 'expired', bindingUuid: '' } }],
    ['approved with an account', { status: 'approved', account: { account_uuid: 'acc' } }, { kind: 'account', accountUuid: 'acc' }],
    ['approved without an account', { status: 'approved' }, { kind: 'failed', message: 'message channel login account is invalid' }],
    ['account without id', { account: { name: 'x' } }, { kind: 'failed', message: 'message channel login account is invalid' }],
  ])('poll reply %s', (_name, reply, outcome) => {
    expect(readQrPollReply(pending, reply)).toEqual(outcome);
  });

  it.each([
    ['https://qr.example.test/a.png', false, true],
    ['http://qr.example.test/a.png', true, false],
    ['http://127.0.0.1:8080/qr.png', true, true],
    ['http://localhost/qr.png', false, false],
    ['data:image/png;base64,iVBORw0KGgo=', false, true],
    ['data:image/svg+xml;base64,PHN2Zz4=', false, false],
    ['javascript:alert(1)', true, false],
    ['weixin://login?token=abc', false, false],
  ])('%s (loopback http allowed: %s) shown as an image: %s', (url, loopback, shown) => {
    expect(isDisplayableQrUrl(url, loopback)).toBe(shown);
  });
});
