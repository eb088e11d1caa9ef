import { describe, expect, it } from 'vitest';
import { applyRuntimeReply, channelDisplayStatus, maskWebhookUrl, readChannelAccount, runtimeAction } from './channelAccount';
import { readChannelConnector, showsWebhookUrl } from './channelConnector';
import { comparePlatformEntries, DEFAULT_CHATTERBOX_RULES, isBrandPlatform } from './channelPlatforms';

const API = 'https://api.example.test/base/';
const base = { binding_uuid: 'b1', platform: 'Feishu', channel_uuid: 'c1' };

describe('brand platforms', () => {
  it.each([
    ['weixin', false, true],
    ['weixin', true, false],
    ['lark', true, true],
    ['lark', false, false],
    ['slack', true, true],
    ['slack', false, true],
    ['TEAMS', true, true],
    ['line', false, false],
  ])('%s on the international platform=%s is listed: %s', (platform, international, listed) => {
    expect(isBrandPlatform(platform, international)).toBe(listed);
  });

  it('orders by platform, then name, unknown platforms last', () => {
    const rows = [
      { platform: 'other', displayName: 'A' },
      { platform: 'slack', displayName: 'B' },
      { platform: 'slack', displayName: 'A' },
      { platform: 'weixin', displayName: 'Z' },
    ].sort(comparePlatformEntries);
    expect(rows.map((r) => `${r.platform}:${r.displayName}`)).toEqual(['weixin:Z', 'slack:A', 'slack:B', 'other:A']);
  });
});

describe('readChannelAccount', () => {
  it.each([
    ['no binding', { platform: 'slack' }, undefined],
    ['no platform', { binding_uuid: 'b' }, undefined],
  ])('drops a row with %s', (_name, row, expected) => {
    expect(readChannelAccount(row, API)).toBe(expected);
  });

  it.each([
    ['disabled', { enabled: false, runtime: { runtime_status: 'running' } }, 'stopped', 'notStarted'],
    ['running, connected', { runtime: { runtime_status: 'running', stream_connection_state: 'connected' } }, 'running', 'running'],
    ['running, no stream state', { runtime: { runtime_status: 'running' } }, 'running', 'running'],
    ['running, reconnecting stream', { runtime: { runtime_status: 'running', stream_connection_state: 'reconnecting' } }, 'running', 'failed'],
    ['socket connected', { status: { socket_status: 'connected' } }, 'running', 'running'],
    ['last error only', { runtime: { stream_last_error: 'boom' } }, 'failed', 'failed'],
    ['nothing', {}, 'stopped', 'notStarted'],
    ['invalid flag', { status: { invalid: true }, runtime: { runtime_status: 'running' } }, 'running', 'invalid'],
    ['invalid binding status', { status: { binding_status: 'invalid' } }, 'stopped', 'invalid'],
  ])('%s', (_name, extra, runtimeStatus, display) => {
    const account = readChannelAccount({ ...base, ...extra }, API);
    expect(account?.runtimeStatus).toBe(runtimeStatus);
    expect(account && channelDisplayStatus(account)).toBe(display);
  });

  it('reads names, keys, rules and the webhook address', () => {
    const account = readChannelAccount(
      {
        integration: { ...base, alias: '', name: 'Ops bot', credentials: { client_id: 'cid', app_secret: 'never-read' } },
        runtime: { account_uuid: 'a-outer' },
        extra: 'kept',
      },
      API,
    );
    expect(account).toMatchObject({ displayName: 'Ops bot', accountKey: 'cid', accountUuid: 'a-outer', chatterboxRules: DEFAULT_CHATTERBOX_RULES });
    const hooked = readChannelAccount({ ...base, runtime: { webhook_url: '/hooks/abc', account_uuid: 'a9' } }, API);
    expect(hooked?.webhookUrl).toBe('https://api.example.test/hooks/abc');
    expect(hooked?.accountUuid).toBe('a9');
    expect(readChannelAccount({ ...base, runtime: { webhook_url: 'javascript:alert(1)' } }, API)?.webhookUrl).toBe('');
    expect(readChannelAccount({ binding_uuid: 'b', platform: 'teams' }, API)?.displayName).toBe('Microsoft Ridor');
    expect(readChannelAccount({ binding_uuid: 'b', platform: 'weixin', chatterbox_enabled: true }, API)).toMatchObject({
      chatterboxEnabled: false,
      chatterboxRules: '',
    });
  });

  it.each([
    ['running', { runtime: { runtime_status: 'running' } }, 'stop'],
    ['disabled', { enabled: false }, 'enable'],
    ['inactive', { runtime: { status: 'inactive' } }, 'enable'],
    ['stopped', {}, 'start'],
  ])('the switch of a %s account runs %s', (_name, extra, action) => {
    const account = readChannelAccount({ ...base, ...extra }, API);
    expect(account && runtimeAction(account)).toBe(action);
  });

  it('a start reply updates the runtime and keeps the rest', () => {
    const account = readChannelAccount({ ...base, alias: 'Keep', runtime: { last_error: 'old' } }, API);
    if (!account) throw new Error('no account');
    const next = applyRuntimeReply(account, { account: { runtime_status: 'running', state: { stream_connection_state: 'connected' } } });
    expect(next).toMatchObject({ alias: 'Keep', displayName: 'Keep', runtimeStatus: 'running', lastError: '', channelUuid: 'c1' });
    expect(channelDisplayStatus(next)).toBe('running');
  });
});

describe('connectors', () => {
  it('normalises fields: required first, Ridor keeps its tenant, flags from texts', () => {
    const connector = readChannelConnector(
      {
        connector: { platform: 'Teams', label: 'Ridor', login_modes: ['credential', 'sms'], capabilities: { webhook: true, webhook_registration: 'manual' } },
        credential_schema: {
          fields: [
            { name: 'tenant_id' },
            { name: 'note', required: false },
            { name: 'client_secret', required: 'true', sensitive: 'true' },
            { name: 'client_id', required: true, label: 'Client' },
            { label: 'nameless', required: true },
          ],
        },
      },
      'ch',
    );
    expect(connector?.credentialFields.map((f) => [f.name, f.type, f.placeholder])).toEqual([
      ['client_id', 'text', 'Client'],
      ['client_secret', 'password', 'client_secret'],
      ['tenant_id', 'text', 'tenant_id'],
    ]);
    expect(connector).toMatchObject({ platform: 'teams', displayName: 'Ridor', loginModes: ['credential'], mode: 'webhook', channelUuid: 'ch' });
    expect(connector && showsWebhookUrl(connector, 'https://x/y')).toBe(true);
  });

  it.each([
    [{ webhook: false }, 'socket', false],
    [{ webhook: true, webhook_registration: 'automatic' }, 'webhook', false],
  ])('capabilities %j connect in %s mode, webhook row %s', (capabilities, mode, row) => {
    const connector = readChannelConnector({ platform: 'slack', capabilities });
    expect(connector?.mode).toBe(mode);
    expect(showsWebhookUrl(connector, 'https://x/y')).toBe(row);
  });
});

describe('maskWebhookUrl', () => {
  it.each([
    ['https://hooks.example.test/im/abcd1234', '••••••••1234'],
    ['abc', '••••••••'],
    ['https://h/x😀😀😀😀', '••••••••😀😀😀😀'],
  ])('%s', (url, masked) => {
    expect(maskWebhookUrl(url)).toBe(masked);
  });
});
