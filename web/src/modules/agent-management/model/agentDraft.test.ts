import { describe, expect, it } from 'vitest';

import { AgentProfileLengthError } from './agentProfile';
import { agentDetailOf, buildAgentMetadata, buildAgentWriteBody, buildUsageLimits, defaultAgentDraft, type AgentDraft } from './agentDraft';

const draft = (patch: Partial<AgentDraft> = {}): AgentDraft => ({ ...defaultAgentDraft(), ...patch });

describe('buildUsageLimits', () => {
  it.each([
    ['disabled with a value', { tokenLimitEnabled: false, tokenLimitValue: '500' }, { enabled: false, period: 'day' }],
    ['enabled and blank', { tokenLimitEnabled: true, tokenLimitValue: '  ' }, { enabled: true, period: 'day' }],
    ['enabled with a value', { tokenLimitEnabled: true, tokenLimitValue: ' 500 ', tokenLimitPeriod: 'month' }, { enabled: true, period: 'month', max_tokens: 500 }],
  ])('token limit %s', (_name, patch, expected) => {
    expect(buildUsageLimits(draft(patch)).usage_limit.token_limit).toEqual(expected);
  });

  it.each([
    ['disabled', { callLimitEnabled: false, callLimitValue: '9' }, { enabled: false, period: 'day' }],
    ['enabled', { callLimitEnabled: true, callLimitValue: '9' }, { enabled: true, period: 'day', max_calls: 9 }],
  ])('call limit %s', (_name, patch, expected) => {
    expect(buildUsageLimits(draft(patch)).usage_limit.call_limit).toEqual(expected);
  });
});

describe('buildAgentMetadata', () => {
  it.each([
    ['an emptied boundaries text keeps the stored one', { restriction: ' stored rules ' }, { soul: ' me ', restriction: '   ' }, { soul: 'me', restriction: 'stored rules' }],
    ['an edited boundaries text replaces it', { restriction: 'stored' }, { soul: '', restriction: 'new' }, { soul: '', restriction: 'new' }],
  ])('%s', (_name, patch, notes, expected) => {
    const metadata = buildAgentMetadata(draft(patch), notes);
    expect(metadata.agent_profile).toEqual({ soul: { content: expected.soul }, restriction: { content: expected.restriction } });
    expect(metadata.scene).toBe('default');
  });

  it('refuses an over-long text, also when the stored boundaries are what is too long', () => {
    expect(() => buildAgentMetadata(draft(), { soul: 'x'.repeat(10_001), restriction: '' })).toThrow(AgentProfileLengthError);
    expect(() => buildAgentMetadata(draft({ restriction: 'y'.repeat(10_001) }), { soul: '', restriction: '' })).toThrow(AgentProfileLengthError);
  });
});

describe('buildAgentWriteBody', () => {
  it('cuts the description to 1,000, trims the name and passes the members as they are', () => {
    const body = buildAgentWriteBody({ draft: draft({ description: ` ${'d'.repeat(1_013)}`, selectedMembers: ['user:acnt_1', 'role:r'] }), name: ' Ops ', notes: { soul: 's', restriction: 'r' } });
    expect(body.description).toHaveLength(1_000);
    expect(body.name).toBe('Ops');
    expect(body.permission_set).toEqual(['user:acnt_1', 'role:r']);
    expect(body).not.toHaveProperty('install_mode');
  });

  it('omits an empty description and names the install mode only when given', () => {
    const body = buildAgentWriteBody({ draft: draft({ description: '  ' }), installMode: 'custom', name: 'A', notes: { soul: '', restriction: '' } });
    expect(body).not.toHaveProperty('description');
    expect(body.install_mode).toBe('custom');
  });

  it('writes a custom icon URL only for a custom avatar', () => {
    const custom = buildAgentWriteBody({ draft: draft({ iconType: 'custom', url: ' https://x/a.png ', iconKey: 'k1' }), name: 'A', notes: { soul: '', restriction: '' } });
    expect(custom.icon_config).toEqual({ type: 'custom', preset: { icon: 'agent-1' }, custom: { icon_key: 'k1', icon_url: 'https://x/a.png' } });
    const preset = buildAgentWriteBody({ draft: draft({ icon: 'agent-4', url: 'https://x/a.png' }), name: 'A', notes: { soul: '', restriction: '' } });
    expect(preset.icon_config).toEqual({ type: 'preset', preset: { icon: 'agent-4' }, custom: { icon_url: '' } });
  });
});

describe('agentDetailOf', () => {
  it.each([
    [undefined, 'managed_vm'],
    ['docker', 'managed_vm'],
    ['custom', 'custom'],
  ])('install mode %s reads as %s', (mode, expected) => {
    expect(agentDetailOf({ uuid: 'a', install_mode: mode }).installMode).toBe(expected);
  });

  it('reads a full record into the draft', () => {
    const detail = agentDetailOf({
      uuid: ' a1 ', workspace_uuid: 'w1', name: 'Ops', status: 'deleting', maintenance: 'yes', description: 'd',
      icon_config: { type: 'custom', preset: { icon: 'agent-3' }, custom: { icon_url: 'https://x/i.png', icon_key: 'k' } },
      permission_set: ['*', 3], skill_uuids: ['s1', ' s1 ', ''], mcp_uuids: [' m1 ', 'm1', '', 'm2'],
      model_extra_config: { usage_limit: { token_limit: { enabled: true, period: 'week', max_tokens: 1000 }, call_limit: { enabled: 'yes' } } },
      metadata: { scene: '', agent_profile: { soul: { content: ' me ' }, restriction: { content: 'rules' }, extra: 1 }, self_host: { host: { hostname: 'h', os: 'Linux', distro: ' ', release: '6.1' } } },
      created_by: 'user:acnt_9', creator_info: { email: 'c@x.test' },
    });
    expect(detail).toMatchObject({ agentUuid: 'a1', displayName: 'Ops', status: 'offline', maintenance: false, scene: 'default', mcpServerUuids: ['m1', 'm2'], notes: { soul: 'me', restriction: 'rules' } });
    expect(detail.draft).toMatchObject({ iconType: 'custom', icon: 'agent-3', url: 'https://x/i.png', iconKey: 'k', selectedMembers: ['*'], selectedSkillUuids: ['s1'], tokenLimitEnabled: true, tokenLimitPeriod: 'week', tokenLimitValue: '1000', callLimitEnabled: false, callLimitValue: '' });
    expect(detail.creatorInfo).toEqual({ email: 'c@x.test', iconUrl: null, kind: null, mobile: null, name: null, uuid: null });
    expect(detail.runtimeSnapshot).toMatchObject({ hasConnected: true, environment: { kind: 'unknown', hostname: 'h', os: 'Linux 6.1' } });
  });

  it('a record without any avatar shows the default preset', () => {
    expect(agentDetailOf({ uuid: 'a' }).draft).toMatchObject({ iconType: 'preset', icon: 'agent-1', url: '' });
  });
});
