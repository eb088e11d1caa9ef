import type { DeliveryTargetSession } from './delivery';

/** The texts a delivery field labels channels with (the two task forms have their own sets). */
export interface ChannelLabels {
  platformDefault: string;
  platforms: Readonly<Record<string, string>>;
  chatTypeGroup: string;
  chatTypePrivate: string;
  unavailable: string;
  sessionFallback: string;
}

export function channelPlatformLabel(platform: string | null | undefined, labels: ChannelLabels): string {
  const key = (platform ?? '').trim().toLowerCase();
  if (key === '') return labels.platformDefault;
  return Object.hasOwn(labels.platforms, key) ? (labels.platforms[key] as string) : (platform ?? '').trim();
}

export function channelChatTypeLabel(chatType: string | null | undefined, labels: ChannelLabels): string {
  const value = (chatType ?? '').trim();
  if (value === '') return labels.unavailable;
  if (value === 'group') return labels.chatTypeGroup;
  if (value === 'private' || value === 'direct') return labels.chatTypePrivate;
  return value;
}

function looksLikeId(text: string, session: DeliveryTargetSession): boolean {
  const value = text.trim().toLowerCase();
  if (value === '') return true;
  const platform = session.platform.trim().toLowerCase();
  return (
    value === session.chatId.trim().toLowerCase() ||
    value === session.sessionUuid.trim().toLowerCase() ||
    (platform !== '' && value.startsWith(`${platform}:`)) ||
    /(^|\W)[^\s@]*@im\.wechat\b/.test(value)
  );
}

/** A conversation's name without ids: WeChat prefers the account's name, the others the chat's. */
export function channelSessionDisplayName(session: DeliveryTargetSession | null | undefined, labels: ChannelLabels): string {
  if (!session) return labels.unavailable;
  const sessionName = looksLikeId(session.name, session) ? '' : session.name.trim();
  const accountName = looksLikeId(session.channelAccountName, session) ? '' : session.channelAccountName.trim();
  const ordered = session.platform.trim().toLowerCase() === 'weixin' ? [accountName, sessionName] : [sessionName, accountName];
  return ordered.find((name) => name !== '') ?? labels.sessionFallback;
}
