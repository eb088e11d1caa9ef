import type { CardTranslate } from './describeToolCall';

export const TOOL_PREVIEW_LIMIT = 3200;
const DOCUMENT_HALF = 1600;
const DOCUMENT_TOOLS: ReadonlySet<string> = new Set(['read_file', 'read_skill', 'read_skill_file']);

/**
 * What a card shows of a command or output while the call still streams: short texts whole, a read
 * document by its head and tail around an omission line, anything else by its tail (the newest part).
 */
export function streamingPreview(text: string, toolName: string | undefined, t: CardTranslate): string {
  if (text.length <= TOOL_PREVIEW_LIMIT) return text;
  const name = toolName?.trim().toLowerCase() ?? '';
  if (DOCUMENT_TOOLS.has(name)) {
    const head = text.slice(0, DOCUMENT_HALF).trimEnd();
    const tail = text.slice(-DOCUMENT_HALF).trimStart();
    const omitted = text.length - 2 * DOCUMENT_HALF;
    return `${head}\n\n${t('toolCallDocumentPreviewOmitted', { count: omitted })}\n\n${tail}`;
  }
  return text.slice(-TOOL_PREVIEW_LIMIT).trimStart();
}

const FALLBACKS: Readonly<Record<string, string>> = {
  toolCallCommandLabel: 'Details',
  toolCallOperationLabel: 'Details',
  toolCallOutputLabel: 'Output',
  toolCallOutputCopy: 'Copy output',
  toolCallOutputExpand: 'Show more',
  toolCallOutputCollapse: 'Show less',
  toolCallOutputPreviewExpand: 'Expand output',
  toolCallOutputPreviewCollapse: 'Collapse output',
};

/** A card label whose translation is missing or is a placeholder falls back to a plain built-in text. */
export function toolCardLabel(key: keyof typeof FALLBACKS & string, t: CardTranslate): string {
  const text = t(key);
  if (!text || text === key || /toolcall/i.test(text)) return FALLBACKS[key] ?? key;
  return text;
}

function normaliseForCompare(text: string): string {
  return text
    .replace(/\s+/g, ' ')
    .trim()
    .replace(/(?:\.\.\.|…)$/, '')
    .trim();
}

/** The title repeats the command (whole, or cut short) and need not be shown twice. */
export function titleRepeatsCommand(title: string, command: string | undefined): boolean {
  if (!command?.trim()) return false;
  const a = normaliseForCompare(title);
  const b = normaliseForCompare(command);
  return a === b || b.startsWith(a);
}

/** An output of more than ten lines or 600 characters first shows as a clipped preview. */
export function isLongOutput(text: string): boolean {
  if (text.length > 600) return true;
  let lines = 1;
  for (const char of text) if (char === '\n' && ++lines > 10) return true;
  return false;
}
