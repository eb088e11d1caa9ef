import { readArray, readNumber, readRecord, readString, readTrimmed, type JsonRecord } from '../events/read';

export const MENTION_KINDS = ['agent', 'user'] as const;
export const REFERENCE_KINDS = ['dashboard', 'container', 'host', 'rum_app', 'runbook', 'tracing_service'] as const;

export interface MentionEntity {
  entityType: 'mention' | 'reference';
  targetId: string;
  targetKind: string;
  startUtf16: number;
  endUtf16: number;
  /** Display name of a data reference (composer only). */
  dataName?: string;
}

const MENTION_SET: ReadonlySet<string> = new Set(MENTION_KINDS);
const REFERENCE_SET: ReadonlySet<string> = new Set(REFERENCE_KINDS);

export function parseMentionEntities(metadata: JsonRecord | undefined): MentionEntity[] {
  const entities = readArray(metadata?.entities) ?? [];
  const out: MentionEntity[] = [];
  for (const value of entities) {
    const entry = readRecord(value);
    if (!entry) continue;
    const targetId = readString(entry.target_id);
    const targetKind = readString(entry.target_kind);
    const start = readNumber(entry.start_utf16);
    const end = readNumber(entry.end_utf16);
    if (targetId === undefined || targetKind === undefined || start === undefined || end === undefined) continue;
    if (start < 0 || end <= start) continue;
    const kindOk = entry.type === 'reference' ? REFERENCE_SET.has(targetKind) : entry.type === 'mention' && MENTION_SET.has(targetKind);
    if (!kindOk) continue;
    out.push({ entityType: entry.type as 'mention' | 'reference', targetId, targetKind, startUtf16: start, endUtf16: end });
  }
  return out;
}

export function mentionedTargetIdsOf(metadata: JsonRecord | undefined): string[] {
  const entities = metadata?.entities;
  if (!Array.isArray(entities)) {
    return (readArray(metadata?.mentioned_target_ids) ?? []).filter((id): id is string => typeof id === 'string' && id !== '');
  }
  const ids: string[] = [];
  for (const value of entities) {
    const entry = readRecord(value);
    if (!entry || entry.type !== 'mention') continue;
    const targetId = readTrimmed(entry.target_id);
    const kind = readTrimmed(entry.target_kind);
    if (targetId === undefined || kind === undefined) continue;
    const id = targetId.includes(':') ? targetId : kind === 'agent' || kind === 'user' ? `${kind}:${targetId}` : undefined;
    if (id !== undefined && !ids.includes(id)) ids.push(id);
  }
  return ids;
}
