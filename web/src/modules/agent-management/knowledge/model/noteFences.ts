/** The fence languages that carry live content; any other fence is ordinary Markdown. */
export const NOTE_BLOCK_LANGUAGES = ['chart', 'chart_json', 'runbook'] as const;
export type NoteBlockLanguage = (typeof NOTE_BLOCK_LANGUAGES)[number];

const BLOCK_LANGUAGES: ReadonlySet<string> = new Set(NOTE_BLOCK_LANGUAGES);
const FENCE_LINE = /^( {0,3})(`{3,}|~{3,})(.*)$/;

export interface NoteFence {
  language: NoteBlockLanguage;
  /** Offset of the opening fence line in the text. */
  start: number;
  /** Offset just past the closing fence line (its line ending included when there is one). */
  end: number;
  /** The lines between the two fences, joined by "\n". */
  body: string;
  /** The whole fenced block from the opening fence to the end of the closing fence (no line ending). */
  raw: string;
}

interface Line {
  text: string;
  start: number;
  /** Offset just past the line ending. */
  next: number;
}

function splitLines(text: string): Line[] {
  const lines: Line[] = [];
  let start = 0;
  while (start < text.length) {
    const newline = text.indexOf('\n', start);
    const end = newline === -1 ? text.length : newline;
    lines.push({ text: text.slice(start, end), start, next: newline === -1 ? end : end + 1 });
    start = newline === -1 ? text.length : newline + 1;
  }
  return lines;
}

interface OpenFence {
  marker: string;
  info: string;
}

function readOpening(line: string): OpenFence | undefined {
  const match = FENCE_LINE.exec(line);
  if (!match) return undefined;
  const marker = match[2] ?? '';
  const info = (match[3] ?? '').trim();
  // A backtick fence's info string may not hold a backtick (CommonMark).
  if (marker.startsWith('`') && info.includes('`')) return undefined;
  return { marker, info };
}

function closes(line: string, open: OpenFence): boolean {
  const match = FENCE_LINE.exec(line);
  if (!match) return false;
  const marker = match[2] ?? '';
  return marker[0] === open.marker[0] && marker.length >= open.marker.length && (match[3] ?? '').trim() === '';
}

/**
 * The note blocks of a text whose line endings are "\n". Every fence is tracked, so a block
 * fence inside an ordinary code fence is not a block; an unclosed fence is no block.
 */
export function scanNoteFences(text: string): NoteFence[] {
  const lines = splitLines(text);
  const fences: NoteFence[] = [];
  let index = 0;
  while (index < lines.length) {
    const line = lines[index] as Line;
    const open = readOpening(line.text);
    if (!open) {
      index += 1;
      continue;
    }
    let close = index + 1;
    while (close < lines.length && !closes((lines[close] as Line).text, open)) close += 1;
    if (close >= lines.length) {
      // Unclosed: CommonMark runs it to the end of the document, and it is no block.
      break;
    }
    if (BLOCK_LANGUAGES.has(open.info)) {
      const closing = lines[close] as Line;
      const body = lines
        .slice(index + 1, close)
        .map((inner) => inner.text)
        .join('\n');
      fences.push({
        language: open.info as NoteBlockLanguage,
        start: line.start,
        end: closing.next,
        body,
        raw: text.slice(line.start, closing.start + closing.text.length),
      });
    }
    index = close + 1;
  }
  return fences;
}

export function normalizeLineEndings(text: string): string {
  return text.replace(/\r\n?/g, '\n');
}
