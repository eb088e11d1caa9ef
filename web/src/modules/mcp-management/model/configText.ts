// Configuration documents as users paste them: "//" comment lines are allowed and removed
// before parsing.
import { isRecord, type Json } from './readers';

export function stripCommentLines(text: string): string {
  return text
    .split('\n')
    .filter((line) => !line.trimStart().startsWith('//'))
    .join('\n');
}

/** The parsed document, or undefined when the text is not JSON. */
export function parseConfigText(text: string): unknown {
  try {
    return JSON.parse(stripCommentLines(text)) as unknown;
  } catch {
    return undefined;
  }
}

export function serversOf(document: unknown): Json | null {
  if (!isRecord(document)) return null;
  return isRecord(document.mcpServers) ? document.mcpServers : null;
}

export function formatConfig(document: unknown): string {
  return JSON.stringify(document, null, 2);
}
