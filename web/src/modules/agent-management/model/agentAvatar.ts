import { presetAvatarId, readRecord, readTrimmed, type ParticipantAvatar } from '../../../chat';

export { agentDisplayStatus, agentRowAvatar, presetAvatarId } from '../../../chat';

/** What `agent-avatar` draws: an uploaded image or one of the eight presets. */
export type AgentAvatar = ParticipantAvatar;

export const AGENT_AVATAR_PRESET_IDS = ['agent-1', 'agent-2', 'agent-3', 'agent-4', 'agent-5', 'agent-6', 'agent-7', 'agent-8'] as const;
export type AgentAvatarPresetId = (typeof AGENT_AVATAR_PRESET_IDS)[number];
export const DEFAULT_AGENT_AVATAR = 'agent-1';

export type IconType = 'preset' | 'custom';

/** The avatar fields of a draft. */
export interface AgentIconFields {
  icon: string;
  iconType: IconType;
  url: string;
  iconKey: string;
}

export interface IconConfig {
  type: IconType;
  preset: { icon: string };
  custom: { icon_key?: string; icon_url: string };
}

/** The avatar fields stored in a record: `icon_config`, or the older {icon, url} form without it. */
export function iconFieldsOfRecord(record: Record<string, unknown>): AgentIconFields {
  const config = readRecord(record.icon_config);
  if (config) {
    const custom = readRecord(config.custom);
    return {
      iconType: config.type === 'custom' ? 'custom' : 'preset',
      icon: presetAvatarId(readRecord(config.preset)?.icon) ?? presetAvatarId(config.icon) ?? DEFAULT_AGENT_AVATAR,
      url: readTrimmed(custom?.icon_url) ?? '',
      iconKey: readTrimmed(custom?.icon_key) ?? '',
    };
  }
  const older = readRecord(record.iconInfo) ?? readRecord(record.icon_info);
  const url = readTrimmed(older?.url) ?? '';
  return { iconType: url ? 'custom' : 'preset', icon: presetAvatarId(older?.icon) ?? DEFAULT_AGENT_AVATAR, url, iconKey: '' };
}

export function avatarFromDraft(draft: Pick<AgentIconFields, 'icon' | 'iconType' | 'url'>): AgentAvatar {
  const url = draft.url.trim();
  if (draft.iconType === 'custom' && url) return { type: 'custom', imageUrl: url };
  return { type: 'preset', icon: presetAvatarId(draft.icon) ?? DEFAULT_AGENT_AVATAR };
}

export function buildIconConfig(draft: AgentIconFields): IconConfig {
  return {
    type: draft.iconType,
    preset: { icon: draft.icon },
    custom: {
      ...(draft.iconKey ? { icon_key: draft.iconKey } : {}),
      icon_url: draft.iconType === 'custom' ? draft.url.trim() : '',
    },
  };
}

/**
 * The address an avatar image may be loaded from: http, https or a local preview (blob);
 * a relative service address resolves against the API base. Anything else draws no image.
 */
export function safeAvatarImageUrl(value: string, apiBaseUrl: string): string | null {
  const text = value.trim();
  if (!text) return null;
  let url: URL;
  try {
    url = new URL(text, apiBaseUrl || undefined);
  } catch {
    return null;
  }
  return url.protocol === 'http:' || url.protocol === 'https:' || url.protocol === 'blob:' ? url.href : null;
}
