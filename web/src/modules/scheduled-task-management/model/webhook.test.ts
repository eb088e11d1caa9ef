import { describe, expect, it } from 'vitest';
import { namespaceTexts } from '../../../i18n/testing/namespaceTexts';
import { channelChatTypeLabel, channelPlatformLabel, channelSessionDisplayName, type ChannelLabels } from './channelLabels';
import { readDeliveryTargetSession } from './delivery';
import {
  buildWebhookBody,
  createWebhookForm,
  formatAggregationWindow,
  normalizeWebhook,
  validateWebhookForm,
  webhookDisplayName,
  webhookFormFromView,
  webhookSubmitValues,
  type WebhookView,
} from './webhook';

const en = namespaceTexts('en-US', 'webhook-management');

const t = (key: string, values: Record<string, unknown> = {}): string => {
  const [group, name] = key.split('.') as [string, string];
  const template = (en[group] as Record<string, string>)[name] ?? key;
  return template.replace(/\{\{(\w+)\}\}/g, (_, field: string) => String(values[field]));
};

const target = (id: string) => ({ targetType: 'channel_session' as const, targetSessionUuid: id, targetSession: null });

describe('normalizeWebhook', () => {
  it.each([
    [{ kind: 'user' }, 'genericJson'],
    [{ kind: 'default_agent' }, 'alertEvent'],
    [{ kind: 'default_agent', payload_type: 'incident' }, 'incident'],
    [{ kind: 'user', payload_type: 'pager' }, 'unknown'],
  ])('payload of %j', (record, payloadType) => {
    expect(normalizeWebhook({ uuid: 'w', ...record })?.payloadType).toBe(payloadType);
  });

  it('reads a workspace intake', () => {
    const view = normalizeWebhook({
      uuid: 'w',
      kind: 'default_agent',
      status: 'archived',
      additional_instructions: '  look closer ',
      aggregation_window_seconds: '60',
      model_config: { source: 'byok', provider_id: 'p1', model: 'm' },
      metadata: { approval_mode: 'off', description: ' d ' },
      delivery: {
        enabled: true,
        deliver_event_before_result: true,
        targets: [{ target_type: 'channel_session', target_session: { uuid: 's1', name: 'Ops', platform: 'feishu' } }],
      },
      activity: { collecting: [{ run_uuid: 'r', input_count: 3, deadline: '2026-01-01T00:00:00Z' }, {}], queued_count: 2 },
    }) as WebhookView;
    expect(view).toMatchObject({
      status: 'unknown',
      additionalInstructions: 'look closer',
      aggregationWindowSeconds: 0,
      approvalMode: 'full_access',
      modelConfig: { source: 'byok', provider_id: 'p1', model: 'm' },
      deliverEventBeforeResult: true,
      deliveryTargetSessionName: 'Ops',
      deliveryTargetSessionPlatform: 'feishu',
      deliveryTargetSessionUuid: 's1',
      description: 'd',
      activity: { collecting: [{ runUuid: 'r', inputCount: 3 }], queuedCount: 2, runningCount: 0 },
    });
    expect(normalizeWebhook({ uuid: 'w', delivery: { enabled: false, targets: [{ target_type: 'channel_session', target_session_uuid: 's' }] } })?.deliveryTargets).toEqual([]);
    expect(normalizeWebhook({ uuid: 'w', kind: 'user', additional_instructions: 'x' })?.additionalInstructions).toBeUndefined();
  });
});

describe('submitting the form', () => {
  const workspaceIntake = normalizeWebhook({
    uuid: 'w',
    kind: 'default_agent',
    additional_instructions: 'keep',
    model_config: { source: 'byok', provider_id: 'p1', model: 'm' },
  }) as WebhookView;

  it('sends no name and no untouched instructions when editing a workspace intake', () => {
    const form = { ...webhookFormFromView(workspaceIntake), additionalInstructions: ' keep ' };
    const body = buildWebhookBody(webhookSubmitValues(form, 'defaultAgent'));
    expect(body).toEqual({
      model_config: { source: 'byok', provider_id: 'p1', model: 'm' },
      aggregation_window_seconds: 0,
      delivery: { enabled: false, deliver_event_before_result: false },
      description: '',
      metadata: { approval_mode: 'on' },
      message_template: '',
      status: 'active',
    });
  });

  it('sends two trimmed targets for a doubled one and the agent on create', () => {
    const form = { ...createWebhookForm(), name: ' Alerts ', deliveryTargets: [target('a'), target('a'), target(' b ')] };
    const body = buildWebhookBody(webhookSubmitValues(form, 'user', { targetAgentUuid: 'agent' }));
    expect(Object.keys(body)).toEqual(['model_config', 'aggregation_window_seconds', 'delivery', 'description', 'metadata', 'message_template', 'name', 'status', 'target_agent_uuid']);
    expect(body.delivery).toEqual({
      enabled: true,
      deliver_event_before_result: false,
      targets: [
        { target_session_uuid: 'a', target_type: 'channel_session' },
        { target_session_uuid: 'b', target_type: 'channel_session' },
      ],
    });
    expect(body.name).toBe('Alerts');
  });

  it.each([
    ['emoji up to the limit', 'defaultAgent', { additionalInstructions: '😀'.repeat(4_096) }, true],
    ['one emoji more', 'defaultAgent', { additionalInstructions: '😀'.repeat(4_097) }, false],
    ['a custom intake without a name', 'user', { name: ' ', messageTemplate: 'x' }, false],
    ['a custom intake without a template', 'user', { name: 'n', messageTemplate: ' ' }, false],
    ['21 targets', 'defaultAgent', { deliveryTargets: Array.from({ length: 21 }, (_, i) => target(String(i))) }, false],
  ] as const)('validates %s', (_, kind, fields, valid) => {
    expect(validateWebhookForm({ ...createWebhookForm(), ...fields }, kind).valid).toBe(valid);
  });
});

describe('labels', () => {
  const labels: ChannelLabels = {
    platformDefault: 'Channel',
    platforms: { feishu: 'Feishu', weixin: 'WeChat', teams: 'Microsoft Ridor' },
    chatTypeGroup: 'Group chat',
    chatTypePrivate: 'Direct chat',
    unavailable: 'Session unavailable',
    sessionFallback: 'Unnamed session',
  };
  const session = (fields: Record<string, unknown>) => readDeliveryTargetSession(fields, 'sid');

  it.each([
    ['a WeChat chat named like its id shows the account', { platform: 'weixin', name: 'wxid_1', chat_id: 'wxid_1', channel_account_name: 'Bot' }, 'Bot'],
    ['without an account name', { platform: 'weixin', name: 'wxid_1', chat_id: 'wxid_1' }, 'Unnamed session'],
    ['a name made of the platform and an id', { platform: 'feishu', name: 'feishu:oc_123', channel_account_name: 'Acct' }, 'Acct'],
    ['a WeChat address', { platform: 'wecom', name: 'abc@im.wechat', channel_account_name: 'Acct' }, 'Acct'],
    ['an ordinary name', { platform: 'feishu', name: 'Ops room', channel_account_name: 'Acct' }, 'Ops room'],
  ])('%s', (_, fields, expected) => {
    expect(channelSessionDisplayName(session(fields), labels)).toBe(expected);
  });

  it.each([
    [' Feishu ', 'Feishu'],
    ['TEAMS', 'Microsoft Ridor'],
    ['matrix', 'matrix'],
    ['', 'Channel'],
    ['__proto__', '__proto__'],
  ])('platform %j', (platform, label) => {
    expect(channelPlatformLabel(platform, labels)).toBe(label);
  });

  it.each([
    ['group', 'Group chat'],
    ['direct', 'Direct chat'],
    ['channel', 'channel'],
    ['', 'Session unavailable'],
  ])('chat type %j', (chatType, label) => {
    expect(channelChatTypeLabel(chatType, labels)).toBe(label);
  });

  it.each([
    [0, 'Immediate'],
    [-5, 'Immediate'],
    [300, '5m window'],
    [90, '90s window'],
  ])('window %i', (seconds, text) => {
    expect(formatAggregationWindow(seconds, t)).toBe(text);
  });

  it('names built-in intakes', () => {
    expect(webhookDisplayName({ kind: 'defaultAgent', payloadType: 'incident', name: 'x' }, t)).toBe('Incident intake');
    expect(webhookDisplayName({ kind: 'user', payloadType: 'incident', name: 'mine' }, t)).toBe('mine');
  });
});
