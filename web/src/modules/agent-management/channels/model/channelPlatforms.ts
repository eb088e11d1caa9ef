import { CHANNEL_PLATFORMS } from '../../../scheduled-task-management';

export type ChannelPlatform = (typeof CHANNEL_PLATFORMS)[number];

const INTERNATIONAL_PLATFORMS: readonly string[] = ['lark', 'slack', 'teams', 'telegram'];
const DOMESTIC_PLATFORMS: readonly string[] = ['weixin', 'wecom', 'dingtalk', 'feishu', 'slack'];
const CHATTERBOX_PLATFORMS: readonly string[] = ['feishu', 'lark', 'slack', 'teams', 'telegram'];
/** Only these platforms let a manager open a single conversation. */
export const CONVERSATION_DETAIL_PLATFORMS: readonly string[] = ['weixin', 'wecom', 'feishu', 'dingtalk'];

/** The names the account rows fall back to when neither alias nor name is set. */
export const BUILT_IN_PLATFORM_NAMES: Readonly<Record<string, string>> = {
  dingtalk: 'DingTalk',
  feishu: 'Feishu',
  lark: 'Lark',
  slack: 'Slack',
  teams: 'Microsoft Ridor',
  telegram: 'Telegram',
  wecom: 'WeCom',
  weixin: 'WeChat',
};

export const DEFAULT_CHATTERBOX_RULES =
  'Only participate when you can add clear value to observability-related discussions, including metrics, logs, traces, dashboards, alerting, SLOs, instrumentation, telemetry collection, performance, reliability, and incident investigation. Stay silent for casual conversation, greetings, redundant contributions, and questions that have already been adequately answered. Do not take over tasks explicitly assigned to someone else unless asked.';

export function normalizePlatform(platform: string | null | undefined): string {
  return (platform ?? '').trim().toLowerCase();
}

/** The platforms the brand offers and lists; accounts and connectors of others are dropped. */
export function brandPlatforms(isInternational: boolean): readonly string[] {
  return isInternational ? INTERNATIONAL_PLATFORMS : DOMESTIC_PLATFORMS;
}

export function isBrandPlatform(platform: string, isInternational: boolean): boolean {
  return brandPlatforms(isInternational).includes(normalizePlatform(platform));
}

export function isChatterboxPlatform(platform: string): boolean {
  return CHATTERBOX_PLATFORMS.includes(normalizePlatform(platform));
}

export function hasConversationDetails(platform: string): boolean {
  return CONVERSATION_DETAIL_PLATFORMS.includes(normalizePlatform(platform));
}

function platformRank(platform: string): number {
  const index = (CHANNEL_PLATFORMS as readonly string[]).indexOf(normalizePlatform(platform));
  return index === -1 ? CHANNEL_PLATFORMS.length : index;
}

/** Platform order first, then display name. */
export function comparePlatformEntries(
  a: { platform: string; displayName: string },
  b: { platform: string; displayName: string },
): number {
  return platformRank(a.platform) - platformRank(b.platform) || a.displayName.localeCompare(b.displayName);
}

/** The platform's own text (name and alias) from the locale's `platforms` group. */
export interface PlatformText {
  name: string;
  alias?: string;
}

export function platformDisplayName(
  platform: string,
  texts: Readonly<Record<string, PlatformText>>,
  connectorName?: string,
): string {
  const key = normalizePlatform(platform);
  const own = Object.hasOwn(texts, key) ? texts[key] : undefined;
  return own?.name ?? (connectorName?.trim() || key);
}
