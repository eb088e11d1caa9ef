import { describe, expect, it } from 'vitest';
import {
  prependChannelHistory,
  readChannelHistoryPage,
  readConversationQuery,
  safeAttachmentName,
  startChannelHistory,
  withChannelAccount,
  withChannelSession,
  withListFilter,
  withListPage,
  withoutChannelAccount,
} from './channelConversations';
import { channelConversationName, channelSenderLabel, readChannelConversation, type ConversationTexts } from './channelConversationNames';

const q = (text: string) => new URLSearchParams(text);

describe('address keys', () => {
  it.each([
    ['channelAccount=a&channelSession=s&channelSearch=x&channelType=group&channelHidden=true&channelPage=3', { accountUuid: 'a', sessionUuid: 's', search: 'x', chatType: 'group', hidden: 'true', page: 3 }],
    ['channelType=channel&channelHidden=yes&channelPage=-2', { chatType: '', hidden: '', page: 1 }],
    ['channelPage=1.5', { page: 1 }],
    ['channelPage=abc', { page: 1 }],
  ])('%s', (text, expected) => {
    expect(readConversationQuery(q(text))).toMatchObject(expected);
  });

  it.each([
    ['open account', (p: URLSearchParams) => withChannelAccount(p, 'b'), 'tab=x&channelAccount=b&channelSearch=s&channelPage=2'],
    ['back to channels', withoutChannelAccount, 'tab=x'],
    ['open conversation', (p: URLSearchParams) => withChannelSession(p, 's2'), 'tab=x&channelAccount=a&channelSession=s2&channelSearch=s&channelPage=2'],
    ['close conversation', (p: URLSearchParams) => withChannelSession(p, null), 'tab=x&channelAccount=a&channelSearch=s&channelPage=2'],
    ['filter resets the page', (p: URLSearchParams) => withListFilter(p, 'channelType', 'group'), 'tab=x&channelAccount=a&channelSession=s&channelSearch=s&channelType=group'],
    ['empty search removes the key', (p: URLSearchParams) => withListFilter(p, 'channelSearch', ''), 'tab=x&channelAccount=a&channelSession=s'],
    ['page 1 removes the key', (p: URLSearchParams) => withListPage(p, 1), 'tab=x&channelAccount=a&channelSession=s&channelSearch=s'],
  ])('%s', (_name, change, expected) => {
    expect(change(q('tab=x&channelAccount=a&channelSession=s&channelSearch=s&channelPage=2')).toString()).toBe(expected);
  });
});

describe('history paging', () => {
  const page = (ids: string[], next: unknown) => readChannelHistoryPage({ data: ids.map((id) => ({ id, source: 'agent', body: id })), next_before_id: next });

  it('reads null, bad and numeric cursors', () => {
    expect(readChannelHistoryPage(null)).toEqual({ messages: [], nextBeforeId: null });
    expect(readChannelHistoryPage({ data: 'x', next_before_id: 42 })).toEqual({ messages: [], nextBeforeId: '42' });
    expect(readChannelHistoryPage({ data: [{ id: 7 }, { body: 'no id' }, null] }).messages.map((m) => m.id)).toEqual(['7']);
  });

  it('puts older pages in front and follows the cursor to the start', () => {
    let history = startChannelHistory(page(['5', '6'], '5'));
    history = prependChannelHistory(history, '5', page(['3', '4'], '3'));
    expect(history.nextBeforeId).toBe('3');
    history = prependChannelHistory(history, '3', page(['1', '2'], null));
    expect(history.messages.map((m) => m.id)).toEqual(['1', '2', '3', '4', '5', '6']);
    expect(history.nextBeforeId).toBeNull();
  });

  it.each([
    ['a repeating cursor', ['3', '4'], '5'],
    ['a page of known messages', ['5', '6'], '1'],
    ['an empty page', [], '1'],
  ])('%s ends the history', (_name, ids, next) => {
    const history = prependChannelHistory(startChannelHistory(page(['5', '6'], '5')), '5', page(ids, next));
    expect(history.nextBeforeId).toBeNull();
    expect(new Set(history.messages.map((m) => m.id)).size).toBe(history.messages.length);
  });
});

describe('attachment names', () => {
  it.each([
    ['report.pdf', 'report.pdf'],
    ['../../etc/passwd', '....etcpasswd'],
    ['C:\\Users\\me\\a.txt', 'C:Usersmea.txt'],
    ['a\u0000b\u001fc\u007fd\u0085e.png', 'abcde.png'],
    ['..', ''],
    [' / ', ''],
  ])('%j → %j', (name, safe) => {
    expect(safeAttachmentName(name)).toBe(safe);
  });
});

const texts: ConversationTexts = {
  labels: { platformDefault: 'Channel', platforms: {}, chatTypeGroup: 'Group', chatTypePrivate: 'Direct', unavailable: '-', sessionFallback: '-' },
  unnamedSession: 'Unnamed session',
  loadError: 'Could not load',
  feishuUser: 'Feishu user',
  wecomGroup: 'WeCom group',
  wecomUser: 'WeCom user',
  withSessionSuffix: (name, suffix) => `${name} · …${suffix}`,
};
const conversation = (row: Record<string, unknown>) => {
  const read = readChannelConversation({ uuid: 'session-0123456789', ...row });
  if (!read) throw new Error('fixture does not read');
  return read;
};

describe('conversation names', () => {
  it.each([
    ['slack group', { platform: 'slack', chat_type: 'group', name: 'ops', channel_account_name: 'Bot' }, 'ops'],
    ['unnamed', { platform: 'slack', chat_type: 'group' }, 'Unnamed session'],
    ['feishu direct open id', { platform: 'feishu', chat_type: 'private', name: 'ou_0123456789abcdef0' }, 'Feishu user · …23456789'],
    ['feishu direct duplicate', { platform: 'Feishu', chat_type: 'private', name: 'Li', duplicate_private_name: true }, 'Li · …23456789'],
    ['feishu direct named', { platform: 'feishu', chat_type: 'private', name: 'Li', channel_account_name: 'Bot' }, 'Li'],
    ['wecom group without name', { platform: 'wecom', chat_type: 'group', channel_account_name: 'Bot' }, 'WeCom group · …23456789'],
    ['wecom direct without name', { platform: 'wecom', chat_type: 'private' }, 'WeCom user · …23456789'],
  ])('%s', (_name, row, name) => {
    expect(channelConversationName(conversation(row), texts)).toBe(name);
  });
});

describe('sender labels', () => {
  const senderTexts = { agent: 'Agent', wechatUser: 'WeChat user', imUser: 'Conversation member', sources: { automation: 'Automation' } };
  const group = { platform: 'slack', chatType: 'group', name: 'ops', duplicatePrivateName: false };
  const direct = { ...group, chatType: 'private', name: 'Li' };
  it.each([
    ['agent with sender', { source: 'agent', sender: 'Helper' }, group, 'Helper'],
    ['agent without sender', { source: 'agent', sender: '' }, group, 'Ridor agent'],
    ['automation without sender', { source: 'automation', sender: '' }, group, 'Automation'],
    ['unknown source', { source: 'cron', sender: '' }, group, 'cron'],
    ['person in a group by id', { source: 'im_user', sender: 'im:slack:team:user:U12345678' }, group, 'Conversation member · …345678'],
    ['short id in a group', { source: 'im_user', sender: 'im:x:user:U1' }, group, 'Conversation member'],
    ['id in a direct chat', { source: 'im_user', sender: 'wxid_abcdefgh@im.wechat' }, { ...direct, platform: 'weixin' }, 'Li'],
    ['weixin group id', { source: 'im_user', sender: 'wxid_abcdefgh@im.wechat' }, { ...group, platform: 'weixin' }, 'Conversation member · …cdefgh'],
    ['no sender in a weixin direct chat without name', { source: 'im_user', sender: '' }, { ...direct, platform: 'weixin', name: '' }, 'WeChat user'],
    ['wecom direct', { source: 'im_user', sender: 'anyone' }, { ...direct, platform: 'wecom' }, 'Li'],
    ['plain name', { source: 'im_user', sender: 'Wang' }, group, 'Wang'],
  ])('%s', (_name, message, conv, label) => {
    expect(channelSenderLabel(message, conv, 'Ridor agent', senderTexts)).toBe(label);
  });
});
