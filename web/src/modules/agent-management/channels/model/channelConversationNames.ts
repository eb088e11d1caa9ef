import { readRecord, readTrimmed } from '../../../../chat';
import {
  channelSessionDisplayName,
  readDeliveryTargetSession,
  type ChannelLabels,
  type DeliveryTargetSession,
} from '../../../scheduled-task-management';
import type { ChannelMessage } from './channelConversations';
import { normalizePlatform } from './channelPlatforms';

export interface ChannelConversation extends DeliveryTargetSession {
  duplicatePrivateName: boolean;
  lastInteractionAt: string;
  hidden: boolean;
}

export function readChannelConversation(value: unknown): ChannelConversation | undefined {
  const record = readRecord(value);
  const id = readTrimmed(record?.uuid);
  if (!record || id === undefined) return undefined;
  const session = readDeliveryTargetSession(record, id, 'webhook');
  return {
    ...session,
    platform: normalizePlatform(session.platform),
    duplicatePrivateName: record.duplicate_private_name === true,
    lastInteractionAt: readTrimmed(record.last_interaction_at) ?? '',
    hidden: session.deliveryConfigHidden === true,
  };
}

export interface ConversationTexts {
  labels: ChannelLabels;
  unnamedSession: string;
  loadError: string;
  feishuUser: string;
  wecomGroup: string;
  wecomUser: string;
  withSessionSuffix: (name: string, suffix: string) => string;
}

const FEISHU_OPEN_ID = /^o[cun]_[0-9a-f]{16,}$/i;
const isDirect = (chatType: string): boolean => chatType !== 'group';

function baseName(session: ChannelConversation, withAccount: boolean, texts: ConversationTexts): string {
  const labels = { ...texts.labels, unavailable: texts.loadError, sessionFallback: withAccount ? texts.unnamedSession : '' };
  return channelSessionDisplayName(withAccount ? session : { ...session, channelAccountName: '' }, labels);
}

/** A conversation's name; Feishu direct chats and WeCom chats fall back to a kind plus the id's tail. */
export function channelConversationName(session: ChannelConversation, texts: ConversationTexts, withAccount = true): string {
  const platform = session.platform;
  const feishuDirect = platform === 'feishu' && isDirect(session.chatType);
  if (!feishuDirect && platform !== 'wecom') return baseName(session, withAccount, texts);
  let name = baseName(session, false, texts);
  if (feishuDirect && FEISHU_OPEN_ID.test(name)) name = '';
  if (name !== '' && !session.duplicatePrivateName) return name;
  const kind = feishuDirect ? texts.feishuUser : session.chatType === 'group' ? texts.wecomGroup : texts.wecomUser;
  return texts.withSessionSuffix(name || kind, session.sessionUuid.slice(-8));
}

export interface SenderTexts {
  agent: string;
  wechatUser: string;
  imUser: string;
  sources: Readonly<Record<string, string>>;
}

const IM_USER_ID = /^im:.*:user:(.+)$/;

/** Who a history message is shown as: ids are reduced to a short tail, never shown whole. */
export function channelSenderLabel(
  message: Pick<ChannelMessage, 'source' | 'sender'>,
  conversation: { platform: string; chatType: string; name: string; duplicatePrivateName: boolean },
  agentName: string,
  texts: SenderTexts,
): string {
  const sender = message.sender.trim();
  if (message.source === 'agent') return sender || agentName.trim() || texts.agent;
  if (message.source !== 'im_user') return sender || (Object.hasOwn(texts.sources, message.source) ? (texts.sources[message.source] as string) : message.source);
  const direct = isDirect(conversation.chatType);
  const platform = normalizePlatform(conversation.platform);
  if (platform === 'wecom' && direct) return conversation.name;
  const person = platform === 'weixin' && direct ? texts.wechatUser : texts.imUser;
  if (sender === '') return direct ? conversation.name || person : person;
  const reduced = IM_USER_ID.exec(sender)?.[1];
  const id = reduced ?? sender;
  const idLike = reduced !== undefined || /^ou_[0-9a-f]{16,}$/i.test(id) || (platform === 'feishu' && FEISHU_OPEN_ID.test(id)) || id.endsWith('@im.wechat');
  if (idLike) {
    const bare = id.replace(/@im\.wechat$/, '');
    if (!direct) return bare.length > 6 ? `${person} · …${bare.slice(-6)}` : person;
    return conversation.name || person;
  }
  if (platform === 'feishu' && direct && conversation.duplicatePrivateName && sender === conversation.name) return conversation.name;
  return sender;
}
