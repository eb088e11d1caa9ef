import { parseNoteBlock, type NoteBlock } from './noteBlock';
import { normalizeLineEndings, scanNoteFences } from './noteFences';

export type NotePart = { kind: 'markdown'; content: string } | NoteBlock;

export interface SplitNoteOptions {
  title?: string;
  /** The note carries the tag "migrated": it came over from the older notebook. */
  migrated?: boolean;
}

export const MIGRATED_TAG = 'migrated';
export const UNNAMED_CHART = '未命名图表';

const ATX_HEADING = /^ {0,3}(#{1,6})(?:[ \t]+(.*?))?(?:[ \t]+#+)?[ \t]*$/;
const MIGRATED_HEADING = /^图表 [0-9][0-9.]*：(.*)$/;

export interface AtxHeading {
  level: number;
  text: string;
}

export function readAtxHeading(line: string): AtxHeading | undefined {
  const match = ATX_HEADING.exec(line);
  if (!match) return undefined;
  return { level: (match[1] ?? '').length, text: (match[2] ?? '').trim() };
}

/** Heading text as a card would compare it with a block's name. */
export function plainHeadingText(text: string): string {
  return text.replace(/[`*_~]/g, '').replace(/\s+/g, ' ').trim();
}

/**
 * Where the leading title heading ends (past its line ending), when the text begins, after blank
 * lines, with a level-1 heading that repeats the title; the text's line endings are "\n".
 */
export function leadingTitleHeadingEnd(text: string, title: string | undefined): number | undefined {
  const wanted = title?.trim() ?? '';
  if (wanted === '') return undefined;
  const match = /^(?:[ \t]*\n)*# ([^\n]*)(\n|$)/.exec(text);
  if (!match) return undefined;
  const heading = (match[1] ?? '').trim();
  const withoutMarks = heading.replace(/\s+#+$/, '').replace(/^#+$/, '').trim();
  if (heading !== wanted && withoutMarks !== wanted) return undefined;
  return match[0].length;
}

function blockName(block: NoteBlock): string | undefined {
  return block.kind === 'runbook' || block.kind === 'error' ? undefined : block.name;
}

/** Whether a heading just before a block repeats what the block's card already shows. */
export function headingRepeatsBlock(heading: AtxHeading, block: NoteBlock, migrated: boolean): boolean {
  const showsName = block.kind === 'chart' || block.kind === 'unsupported';
  const name = blockName(block) ?? '';
  if (showsName && name !== '' && plainHeadingText(heading.text) === plainHeadingText(name)) return true;
  if (!migrated || heading.level !== 2) return false;
  const migratedName = MIGRATED_HEADING.exec(heading.text)?.[1]?.trim();
  if (migratedName === undefined) return false;
  if (showsName) return migratedName === (name.trim() === '' ? UNNAMED_CHART : name.trim());
  return migratedName === UNNAMED_CHART;
}

/** The Markdown without its last line when that line is an ATX heading repeating the block. */
function dropRepeatedHeading(markdown: string, block: NoteBlock, migrated: boolean): string {
  const trimmed = markdown.replace(/\n+$/, '');
  const lineStart = trimmed.lastIndexOf('\n') + 1;
  const heading = readAtxHeading(trimmed.slice(lineStart));
  if (!heading || !headingRepeatsBlock(heading, block, migrated)) return markdown;
  return trimmed.slice(0, lineStart);
}

export function stripTitleHeading(markdown: string, title: string | undefined): string {
  const end = leadingTitleHeadingEnd(markdown, title);
  return end === undefined ? markdown : markdown.slice(end);
}

/** A note as Markdown parts and blocks, in order, as the reader draws it. */
export function splitNote(content: string, options: SplitNoteOptions = {}): NotePart[] {
  const text = normalizeLineEndings(content);
  const migrated = options.migrated === true;
  const parts: NotePart[] = [];
  let cursor = 0;
  const pushMarkdown = (markdown: string) => {
    const value = parts.length === 0 ? stripTitleHeading(markdown, options.title) : markdown;
    if (value.trim() !== '') parts.push({ kind: 'markdown', content: value });
  };
  for (const fence of scanNoteFences(text)) {
    let block = parseNoteBlock(fence.language, fence.body, fence.raw);
    if (migrated && block.kind === 'text' && parts.length === 0 && text.slice(0, fence.start).trim() === '') {
      block = { ...block, content: stripTitleHeading(block.content, options.title) };
    }
    pushMarkdown(dropRepeatedHeading(text.slice(cursor, fence.start), block, migrated));
    parts.push(block);
    cursor = fence.end;
  }
  pushMarkdown(text.slice(cursor));
  return parts;
}
