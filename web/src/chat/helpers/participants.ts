import { readMeaningful, readRecord, readString, readTrimmed, type JsonRecord } from '../events/read';
import { CHAT_TEXT_KEYS, type ChatTranslate } from '../messages/chat-texts';
import { DEFAULT_SKILL_ID } from './approval-mode';

export type ParticipantAvatar = { type: 'custom'; imageUrl: string } | { type: 'preset'; icon: string };

export interface ChatParticipant {
  id: string;
  type: 'skill' | 'member';
  agentUuid?: string;
  name: string;
  nameIsFallback?: boolean;
  title: string;
  mentionKey: string;
  avatar?: ParticipantAvatar;
  status?: string;
  statusSource?: 'participant_info' | 'participant' | 'session';
  description?: string;
}

/** Mention key of a participant id: lower-case letters, digits and single hyphens. */
export function mentionKeyOf(participantId: string): string {
  const colon = participantId.indexOf(':');
  const base = colon >= 0 ? participantId.slice(colon + 1) : participantId;
  const key = base
    .trim()
    .toLowerCase()
    .replace(/[\s_]+/g, '-')
    .replace(/[^a-z0-9-]/g, '')
    .replace(/-+/g, '-')
    .replace(/^-+|-+$/g, '');
  return key || participantId.toLowerCase();
}

/** An agent is a participant of type "skill" with an agent uuid or an "agent:" id. */
export function participantAgentUuid(participant: ChatParticipant): string | undefined {
  if (participant.type !== 'skill') return undefined;
  const uuid = readTrimmed(participant.agentUuid);
  if (uuid !== undefined) return uuid;
  return participant.id.startsWith('agent:') ? participant.id.slice('agent:'.length) : undefined;
}

export function resolveTargetSkillId(
  targetSkillId: string | undefined,
  participants: readonly ChatParticipant[],
  mentionedTargetIds: readonly string[] = [],
): string {
  const skills = participants.filter((participant) => participant.type === 'skill');
  if (targetSkillId && skills.some((participant) => participant.id === targetSkillId)) return targetSkillId;
  const mentioned = mentionedTargetIds.find((id) => skills.some((participant) => participant.id === id));
  return mentioned ?? skills[0]?.id ?? DEFAULT_SKILL_ID;
}

const PRESET_ICONS = new Set(['agent-1', 'agent-2', 'agent-3', 'agent-4', 'agent-5', 'agent-6', 'agent-7', 'agent-8']);

interface IndexedParticipant {
  type?: 'skill' | 'member';
  name?: string;
  status?: string;
  agentUuid?: string;
  avatar?: ParticipantAvatar;
}

function avatarOf(entry: JsonRecord, type: 'skill' | 'member' | undefined): ParticipantAvatar | undefined {
  const userIcon = readMeaningful(entry.icon_url);
  if (type === 'member' && userIcon !== undefined) return { type: 'custom', imageUrl: userIcon };
  const config = readRecord(entry.icon_config);
  if (!config) return undefined;
  const custom = readMeaningful(readRecord(config.custom)?.icon_url);
  if (config.type === 'custom' && custom !== undefined) return { type: 'custom', imageUrl: custom };
  const icon = readString(readRecord(config.preset)?.icon) ?? readString(config.icon);
  return { type: 'preset', icon: icon !== undefined && PRESET_ICONS.has(icon) ? icon : 'agent-1' };
}

function indexParticipantInfo(info: unknown): Map<string, IndexedParticipant> {
  const index = new Map<string, IndexedParticipant>();
  if (!Array.isArray(info)) return index;
  for (const value of info) {
    const entry = readRecord(value);
    if (!entry) continue;
    const kind = readString(entry.kind) ?? readString(entry.type);
    const type = kind === 'agent' || kind === 'skill' ? 'skill' : kind === 'user' || kind === 'member' ? 'member' : undefined;
    const rawId = readMeaningful(entry.participant_id) ?? readMeaningful(entry.participantId) ?? readMeaningful(entry.id);
    const agentUuid =
      readMeaningful(entry.agent_uuid) ??
      readMeaningful(entry.agentUuid) ??
      readMeaningful(entry.target_agent_uuid) ??
      readMeaningful(entry.targetAgentUuid) ??
      (type === 'skill' ? readMeaningful(entry.uuid) : undefined) ??
      (rawId?.startsWith('agent:') ? rawId.slice('agent:'.length) : undefined);
    const indexed: IndexedParticipant = {
      type,
      name:
        readMeaningful(entry.name) ??
        readMeaningful(entry.display_name) ??
        readMeaningful(entry.displayName) ??
        readMeaningful(entry.label) ??
        readMeaningful(entry.title),
      status: readMeaningful(entry.status) ?? readMeaningful(entry.availability),
      agentUuid,
      avatar: avatarOf(entry, type),
    };
    const keys = [rawId, kind && agentUuid ? `${kind}:${agentUuid}` : undefined, agentUuid];
    for (const key of keys) {
      if (key === undefined) continue;
      const known = index.get(key);
      index.set(key, known ? { ...indexed, ...Object.fromEntries(Object.entries(known).filter(([, v]) => v !== undefined)) } : indexed);
    }
  }
  return index;
}

/** The participants of a session record, with names, statuses, avatars and mention keys. */
export function participantsOfSession(session: JsonRecord, translate: ChatTranslate): ChatParticipant[] {
  const index = indexParticipantInfo(session.participant_info);
  const rows = Array.isArray(session.participants) ? session.participants.map(readRecord).filter((r) => r !== undefined) : [];
  const rowIds = rows.map((row) => readMeaningful(row.participant_id)).filter((id) => id !== undefined);
  const ids =
    rowIds.length > 0
      ? rowIds
      : (Array.isArray(session.participant_ids) ? session.participant_ids : []).map(readMeaningful).filter((id) => id !== undefined);
  const sessionStatus = readTrimmed(session.status);
  const participants: ChatParticipant[] = [];
  for (const id of [...new Set(ids)]) {
    const indexed = index.get(id);
    const row = rows.find((candidate) => readMeaningful(candidate.participant_id) === id);
    const type = indexed?.type ?? (id.startsWith('agent:') ? 'skill' : 'member');
    const agentUuid = indexed?.agentUuid ?? (id.startsWith('agent:') ? id.slice('agent:'.length) : undefined);
    const bare = id.includes(':') ? id.slice(id.indexOf(':') + 1) : id;
    const repeats = [id, bare, bare.replace(/[_-]/g, ' '), agentUuid];
    const name = indexed?.name !== undefined && !repeats.includes(indexed.name) ? indexed.name : undefined;
    const fallbackName = translate(type === 'skill' ? CHAT_TEXT_KEYS.identityAgentName : CHAT_TEXT_KEYS.identityUserName);
    const rowStatus = readTrimmed(row?.status);
    const [status, statusSource] =
      indexed?.status !== undefined
        ? [indexed.status, 'participant_info' as const]
        : rowStatus !== undefined
          ? [rowStatus, 'participant' as const]
          : [sessionStatus, 'session' as const];
    participants.push({
      id,
      type,
      ...(agentUuid !== undefined ? { agentUuid } : {}),
      name: name ?? fallbackName,
      ...(name === undefined ? { nameIsFallback: true } : {}),
      title: name ?? fallbackName,
      mentionKey: mentionKeyOf(id),
      ...(indexed?.avatar ? { avatar: indexed.avatar } : {}),
      ...(status !== undefined ? { status, statusSource, description: status } : {}),
    });
  }
  return participants;
}
