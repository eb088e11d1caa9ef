// Shared by the chat composer and the scheduled prompt input: both open the same kind of menu
// while the caret sits in a "@" or "/" word.

export type MentionTriggerCharacter = '@' | '/';

export interface MentionTrigger {
  trigger: MentionTriggerCharacter;
  /** The text typed after the trigger, lower-cased. */
  query: string;
  /** UTF-16 index of the trigger character. */
  start: number;
  /** The caret. */
  end: number;
  scope: 'member' | 'skill';
}

// The trigger starts the text or follows something that is neither a word character nor "/"
// (so "and/or" and mail addresses open nothing); the query runs to the caret without blanks.
const TRIGGER_AT_CARET = /(?:^|[^\w/])([@/])([^\s@/]*)$/;

export function detectMentionTrigger(text: string, caret: number): MentionTrigger | null {
  if (!Number.isInteger(caret) || caret < 0 || caret > text.length) return null;
  const match = TRIGGER_AT_CARET.exec(text.slice(0, caret));
  if (!match) return null;
  const trigger = match[1] as MentionTriggerCharacter;
  const query = match[2] ?? '';
  return {
    trigger,
    query: query.toLowerCase(),
    start: caret - query.length - 1,
    end: caret,
    scope: trigger === '/' ? 'skill' : 'member',
  };
}
