import { presetAvatarId, readRecord, readTrimmed } from '../../../../chat';
import { AGENT_AVATAR_PRESET_IDS } from '../agentAvatar';

/** The avatar of a scene: the common kinds of work and the service's own sample agents. */
export const SCENE_ICONS: Readonly<Record<string, string>> = {
  alert: 'agent-2',
  data: 'agent-3',
  quality: 'agent-4',
  research: 'agent-5',
  'observability-generalist': 'agent-1',
  'incident-response': 'agent-2',
  'cloud-cost-governance': 'agent-3',
  'database-operations': 'agent-4',
  documentation: 'agent-5',
  'release-engineering': 'agent-6',
  'support-triage': 'agent-7',
  'security-review': 'agent-8',
};

export function sceneOf(fields: Record<string, unknown>): string {
  return readTrimmed(fields.scene) ?? readTrimmed(fields.scenario) ?? readTrimmed(fields.domain) ?? 'default';
}

/**
 * The preset avatar of a template or a drafted agent: its icon setting, the older icon form,
 * a named icon field holding a preset id, its scene's avatar, else one by its position.
 */
export function sourceIconOf(fields: Record<string, unknown>, scene: string, position: number): string {
  const config = readRecord(fields.icon_config);
  const older = readRecord(fields.iconInfo) ?? readRecord(fields.icon_info);
  const named = [fields.icon, fields.avatar, fields.avatar_icon, fields.avatarIcon].map((value) => presetAvatarId(readTrimmed(value))).find(Boolean);
  const bySlot = AGENT_AVATAR_PRESET_IDS[((position % 8) + 8) % 8] ?? 'agent-1';
  return (
    presetAvatarId(readRecord(config?.preset)?.icon) ??
    presetAvatarId(older?.icon) ??
    named ??
    (Object.hasOwn(SCENE_ICONS, scene) ? SCENE_ICONS[scene] : undefined) ??
    bySlot
  );
}
