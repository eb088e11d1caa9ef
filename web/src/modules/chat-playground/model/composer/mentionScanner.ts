import type { ChatParticipant, MentionTriggerCharacter } from '../../../../chat';

/** A participant the composer can name: a session participant or a skill of the agent. */
export interface MentionParticipant extends ChatParticipant {
  alias?: string;
  canonicalSkillName?: string;
}

export interface DataMentionItem {
  id: string;
  name: string;
  type: string;
}

export interface VocabularyEntry {
  trigger: MentionTriggerCharacter;
  /** Lower-cased text after the trigger. */
  word: string;
  participant?: MentionParticipant;
  item?: DataMentionItem;
}

export interface MentionToken {
  trigger: MentionTriggerCharacter;
  /** UTF-16 offsets of the token, trigger included. */
  start: number;
  end: number;
  entry: VocabularyEntry;
}

function wordsOf(participant: MentionParticipant, kind: 'slash' | 'at'): string[] {
  const words = kind === 'slash' ? [participant.alias, participant.mentionKey, participant.canonicalSkillName] : [participant.name, participant.alias, participant.mentionKey];
  return words.map((word) => word?.trim().toLowerCase()).filter((word): word is string => Boolean(word));
}

/** Everything a "@" or "/" may name, longest first so "@Alice Smith" beats "@Alice". */
export function buildMentionVocabulary(input: {
  slashParticipants: readonly MentionParticipant[];
  mentionParticipants: readonly MentionParticipant[];
  dataItems?: readonly DataMentionItem[] | undefined;
  showMentions: boolean;
}): VocabularyEntry[] {
  const entries: VocabularyEntry[] = [];
  const seen = new Set<string>();
  const add = (entry: VocabularyEntry) => {
    const key = `${entry.trigger}${entry.word}`;
    if (seen.has(key)) return;
    seen.add(key);
    entries.push(entry);
  };
  for (const participant of input.slashParticipants) {
    if (participant.type !== 'skill') continue;
    for (const word of wordsOf(participant, 'slash')) add({ trigger: '/', word, participant });
  }
  if (input.dataItems) {
    for (const item of input.dataItems) {
      const word = item.name.trim().toLowerCase();
      if (word) add({ trigger: '@', word, item });
    }
  } else if (input.showMentions) {
    for (const participant of input.mentionParticipants) for (const word of wordsOf(participant, 'at')) add({ trigger: '@', word, participant });
  }
  return entries.sort((a, b) => b.word.length - a.word.length);
}

const WORD_CHARACTER = /\w/;
const TOKEN_END = /[\s,.!?;:)\]}>"'`\u200b]/;

function mayStartToken(text: string, index: number): boolean {
  if (index === 0) return true;
  const before = text[index - 1] ?? '';
  return !WORD_CHARACTER.test(before) && before !== '/';
}

/** The mention tokens of the text, at UTF-16 offsets, left to right. */
export function scanMentionTokens(text: string, vocabulary: readonly VocabularyEntry[]): MentionToken[] {
  if (vocabulary.length === 0) return [];
  const lower = text.toLowerCase();
  // Lower-casing keeps offsets only when no character changes length; fall back to per-entry compare.
  const sameLength = lower.length === text.length;
  const tokens: MentionToken[] = [];
  for (let index = 0; index < text.length; index += 1) {
    const char = text[index];
    if ((char !== '@' && char !== '/') || !mayStartToken(text, index)) continue;
    for (const entry of vocabulary) {
      if (entry.trigger !== char) continue;
      const end = index + 1 + entry.word.length;
      const candidate = sameLength ? lower.slice(index + 1, end) : text.slice(index + 1, end).toLowerCase();
      if (candidate !== entry.word) continue;
      const after = text[end];
      if (after !== undefined && !TOKEN_END.test(after)) continue;
      tokens.push({ trigger: char, start: index, end, entry });
      index = end - 1;
      break;
    }
  }
  return tokens;
}

/**
 * Backspace or Delete inside a token, or just after it (and its following blank), takes the
 * whole token and that blank. Answers the new text and caret, or null when the key acts as usual.
 */
export function wholeTokenDelete(text: string, caret: number, key: 'Backspace' | 'Delete', tokens: readonly MentionToken[]): { text: string; caret: number } | null {
  for (const token of tokens) {
    const blankAfter = text[token.end] === ' ' ? 1 : 0;
    const inside = key === 'Backspace' ? caret > token.start && caret <= token.end + blankAfter : caret >= token.start && caret < token.end;
    if (!inside) continue;
    return { text: text.slice(0, token.start) + text.slice(token.end + blankAfter), caret: token.start };
  }
  return null;
}

/** Replaces the trigger being typed by the chosen name and one blank (absorbing a blank already there). */
export function insertMention(text: string, range: { start: number; end: number }, inserted: string): { text: string; caret: number } {
  const rest = text.slice(range.end);
  const tail = rest.startsWith(' ') ? rest.slice(1) : rest;
  const next = `${text.slice(0, range.start)}${inserted} ${tail}`;
  return { text: next, caret: range.start + inserted.length + 1 };
}

/** Whether a participant answers the query typed after the trigger. */
export function participantMatches(participant: MentionParticipant, query: string): boolean {
  const needle = query.toLowerCase();
  return [participant.mentionKey, participant.alias, participant.canonicalSkillName, participant.name, participant.title].some((value) => value?.toLowerCase().includes(needle));
}
