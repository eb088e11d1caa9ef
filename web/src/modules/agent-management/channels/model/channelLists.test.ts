import { describe, expect, it } from 'vitest';
import { readChannelLists } from './channelLists';

const integrations = [
  { binding_uuid: 'b-slack', platform: 'slack', channel_uuid: 'ch-slack', name: 'bot' },
  { binding_uuid: 'b-weixin', platform: 'weixin', channel_uuid: 'ch-weixin' },
  { binding_uuid: 'b-lark', platform: 'lark', channel_uuid: 'ch-lark' },
  { binding_uuid: 'b-feishu', platform: 'feishu', channel_uuid: 'ch-feishu' },
  { platform: 'slack' },
];
const catalogue = ['telegram', 'lark', 'weixin', 'slack', 'feishu', 'line'].map((platform) => ({ platform }));

describe('readChannelLists', () => {
  it.each([
    [true, ['lark', 'slack'], ['lark', 'slack', 'telegram']],
    [false, ['weixin', 'feishu', 'slack'], ['weixin', 'feishu', 'slack']],
  ])('international=%s lists the brand’s platforms in display order', (international, accounts, connectors) => {
    const lists = readChannelLists(integrations, catalogue, international, 'https://api.example.test/');
    expect(lists.accounts.map((a) => a.platform)).toEqual(accounts);
    expect(lists.connectors.map((c) => c.platform)).toEqual(connectors);
  });

  it('gives a connector the channel of the first account of its platform', () => {
    const lists = readChannelLists(integrations, catalogue, false, 'https://api.example.test/');
    expect(lists.connectors.find((c) => c.platform === 'slack')?.channelUuid).toBe('ch-slack');
    expect(lists.connectors.find((c) => c.platform === 'weixin')?.channelUuid).toBe('ch-weixin');
  });
});
