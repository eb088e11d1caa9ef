import type { ParticipantAvatar } from '../../../../chat';

const AVATAR_PROTOCOLS: ReadonlySet<string> = new Set(['http:', 'https:', 'blob:']);

/**
 * Where an avatar image may be loaded from: http, https or a local preview; a service-relative
 * address resolves against the API base. Anything else (script, data, file) draws no image.
 */
export function avatarImageSrc(value: string, apiBaseUrl: string): string | undefined {
  const text = value.trim();
  if (!text) return undefined;
  try {
    const url = new URL(text, apiBaseUrl || undefined);
    return AVATAR_PROTOCOLS.has(url.protocol) && !url.username && !url.password ? url.href : undefined;
  } catch {
    return undefined;
  }
}

/** The glyph a preset avatar draws in the conversation: the agent presets share the bot glyph. */
export function avatarGlyphName(avatar: ParticipantAvatar | undefined): string | undefined {
  if (avatar?.type !== 'preset') return undefined;
  return /^agent-[1-8]$/.test(avatar.icon) ? 'bot' : avatar.icon;
}

/** Upper-cased first letters of the first two words; one letter for a single word. */
export function avatarInitials(name: string): string {
  const words = name.trim().split(/[\s_-]+/u).filter(Boolean);
  return words
    .slice(0, 2)
    .map((word) => Array.from(word)[0] ?? '')
    .join('')
    .toUpperCase();
}
