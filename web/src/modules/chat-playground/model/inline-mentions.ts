import type { MentionEntity } from '../../../chat';

/** A session participant or a skill, as the mention matcher reads it. */
export interface MentionParticipant {
  id: string;
  type: 'member' | 'skill';
  name: string;
  alias?: string;
  mentionKey: string;
  canonicalSkillName?: string;
  title: string;
}

interface DictionaryEntry {
  trigger: '@' | '/';
  text: string;
  participant: MentionParticipant;
}

export type MentionDictionary = readonly DictionaryEntry[];

export type InlineSegment =
  | { kind: 'text'; text: string }
  | { kind: 'mention'; text: string; participant: MentionParticipant }
  | { kind: 'data'; text: string; name: string; dataType: string };

interface Match {
  start: number;
  end: number;
  segment: Exclude<InlineSegment, { kind: 'text' }>;
}

export function buildMentionDictionary(participants: readonly MentionParticipant[]): MentionDictionary {
  const entries: DictionaryEntry[] = [];
  const seen = new Set<string>();
  const add = (trigger: '@' | '/', value: string | undefined, participant: MentionParticipant) => {
    const text = value?.trim().toLowerCase();
    if (!text || seen.has(trigger + text)) return;
    seen.add(trigger + text);
    entries.push({ trigger, text, participant });
  };
  for (const participant of participants) {
    for (const value of [participant.name, participant.alias, participant.mentionKey]) add('@', value, participant);
    if (participant.type === 'skill') {
      for (const value of [participant.alias, participant.mentionKey, participant.canonicalSkillName]) add('/', value, participant);
    }
  }
  return entries.sort((a, b) => b.text.length - a.text.length);
}

const WORD = /[\p{L}\p{N}_]/u;
const ENDINGS = new Set([',', '.', '!', '?', ';', ':', ')', ']', '}', '>', '"', "'", '`', '\u200b']);

function startsCandidate(text: string, index: number): boolean {
  if (index === 0) return true;
  const before = text[index - 1]!;
  return before !== '/' && !WORD.test(before);
}

function endsMention(text: string, index: number): boolean {
  if (index >= text.length) return true;
  const next = text[index]!;
  return /\s/.test(next) || ENDINGS.has(next);
}

function participantMatches(text: string, dictionary: MentionDictionary): Match[] {
  const matches: Match[] = [];
  if (dictionary.length === 0) return matches;
  const lower = text.toLowerCase();
  // Lower-casing keeps UTF-16 positions for the scripts a mention uses; when it does not, matching is skipped.
  if (lower.length !== text.length) return matches;
  let index = 0;
  while (index < text.length) {
    const char = text[index];
    if ((char === '@' || char === '/') && startsCandidate(text, index)) {
      const found = dictionary.find(
        (entry) => entry.trigger === char && lower.startsWith(entry.text, index + 1) && endsMention(text, index + 1 + entry.text.length),
      );
      if (found) {
        const end = index + 1 + found.text.length;
        matches.push({ start: index, end, segment: { kind: 'mention', text: text.slice(index, end), participant: found.participant } });
        index = end;
        continue;
      }
    }
    index += 1;
  }
  return matches;
}

function isSurrogateSplit(text: string, offset: number): boolean {
  if (offset <= 0 || offset >= text.length) return false;
  const before = text.charCodeAt(offset - 1);
  const after = text.charCodeAt(offset);
  return before >= 0xd800 && before <= 0xdbff && after >= 0xdc00 && after <= 0xdfff;
}

function referenceMatches(text: string, entities: readonly MentionEntity[]): Match[] {
  const matches: Match[] = [];
  for (const entity of entities) {
    if (entity.entityType !== 'reference') continue;
    const { startUtf16: start, endUtf16: end } = entity;
    if (!Number.isInteger(start) || !Number.isInteger(end) || start < 0 || end > text.length || end <= start) continue;
    if (isSurrogateSplit(text, start) || isSurrogateSplit(text, end)) continue;
    const covered = text.slice(start, end);
    matches.push({ start, end, segment: { kind: 'data', text: covered, name: entity.dataName?.trim() || covered, dataType: entity.targetKind } });
  }
  return matches;
}

/** Splits a text into plain runs, participant mentions and data references; overlaps keep the earlier, then the longer. */
export function inlineSegments(text: string, dictionary: MentionDictionary, entities: readonly MentionEntity[] = []): InlineSegment[] {
  const matches = [...participantMatches(text, dictionary), ...referenceMatches(text, entities)].sort(
    (a, b) => a.start - b.start || b.end - b.start - (a.end - a.start),
  );
  const segments: InlineSegment[] = [];
  let cursor = 0;
  for (const match of matches) {
    if (match.start < cursor) continue;
    if (match.start > cursor) segments.push({ kind: 'text', text: text.slice(cursor, match.start) });
    segments.push(match.segment);
    cursor = match.end;
  }
  if (cursor < text.length || segments.length === 0) segments.push({ kind: 'text', text: text.slice(cursor) });
  return segments;
}
