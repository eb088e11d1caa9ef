import { describe, expect, it } from 'vitest';
import { readChannelAccount, type ChannelGatewayAccount } from './channelAccount';
import { buildChannelUpdate, channelEditForm, clampChannelAlias, type ChannelEditForm } from './channelEdit';
import { DEFAULT_CHATTERBOX_RULES } from './channelPlatforms';

function account(row: Record<string, unknown>): ChannelGatewayAccount {
  const read = readChannelAccount({ binding_uuid: 'b1', ...row }, 'https://api.example.test/');
  if (!read) throw new Error('fixture does not read');
  return read;
}

const weixin = account({ platform: 'weixin', alias: 'Old' });
const feishu = account({ platform: 'feishu', chatterbox_enabled: false });
const dingtalk = account({ platform: 'dingtalk', alias: 'Ding', platform_config: { interaction_template_id: 'tpl' } });
const edit = (a: ChannelGatewayAccount, change: Partial<ChannelEditForm>): ChannelEditForm => ({ ...channelEditForm(a), ...change });

describe('buildChannelUpdate', () => {
  it.each<[string, ChannelGatewayAccount, Partial<ChannelEditForm>, boolean, unknown]>([
    ['no change sends nothing', weixin, {}, true, null],
    ['an alias padded with blanks is no change', weixin, { alias: '  Old ' }, true, null],
    ['default rules of an account without rules are no change', feishu, { chatterboxRules: ` ${DEFAULT_CHATTERBOX_RULES} ` }, true, null],
    ['weixin alias', weixin, { alias: ' New ' }, true, { binding_uuid: 'b1', alias: 'New' }],
    ['weixin alias cleared', weixin, { alias: '' }, false, { binding_uuid: 'b1', alias: '' }],
    ['permission only: no alias', weixin, { permissionMode: 'full_access' }, true, { binding_uuid: 'b1', session_policy: { permission_mode: 'full_access' } }],
    [
      'permission and template: no alias',
      dingtalk,
      { permissionMode: 'full_access', interactionTemplateId: ' t2 ' },
      true,
      { binding_uuid: 'b1', session_policy: { permission_mode: 'full_access' }, platform_config: { interaction_template_id: 't2' } },
    ],
    ['template alone carries the current alias', dingtalk, { interactionTemplateId: 't2' }, true, { binding_uuid: 'b1', alias: 'Ding', platform_config: { interaction_template_id: 't2' } }],
    ['chatterbox switch carries the alias', feishu, { chatterboxEnabled: true }, true, { binding_uuid: 'b1', chatterbox_enabled: true, alias: '' }],
    ['rules changed', feishu, { chatterboxRules: ' Only incidents ' }, true, { binding_uuid: 'b1', chatterbox_rules: 'Only incidents', alias: '' }],
    ['without change rights only the weixin alias counts', feishu, { chatterboxEnabled: true, permissionMode: 'full_access' }, false, null],
    ['without change rights on weixin', weixin, { alias: 'Mine', permissionMode: 'full_access' }, false, { binding_uuid: 'b1', alias: 'Mine' }],
    ['an alias on another platform is ignored', feishu, { alias: 'x' }, true, null],
  ])('%s', (_name, target, change, canChange, body) => {
    expect(buildChannelUpdate(target, edit(target, change), canChange)).toEqual(body);
  });

  it('cuts the alias at 50 code points', () => {
    const long = '😀'.repeat(60);
    expect([...clampChannelAlias(long)]).toHaveLength(50);
    expect(buildChannelUpdate(weixin, edit(weixin, { alias: long }), true)?.alias).toBe('😀'.repeat(50));
  });
});
