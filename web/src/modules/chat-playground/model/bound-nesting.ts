/** Nesting deeper than this is flattened: nobody reads it, and parsers recurse once per level. */
export const MARKDOWN_NESTING_LIMIT = 32;
const INDENT_LIMIT = 128;
// Sticky: each marker is matched where the previous one ended, so a long line is read once.
const MARKER = /[ \t]*(?:>|[-*+](?=[ \t])|\d{1,9}[.)](?=[ \t]))[ \t]?/y;

function boundLine(line: string): string {
  let depth = 0;
  let kept = 0;
  let end = 0;
  MARKER.lastIndex = 0;
  // A failed match resets lastIndex, so the end of the markers is kept as they are read.
  while (MARKER.exec(line) && MARKER.lastIndex > end) {
    end = MARKER.lastIndex;
    depth += 1;
    if (depth === MARKDOWN_NESTING_LIMIT) kept = end;
  }
  if (depth === 0) {
    const indent = /^[ \t]*/.exec(line)![0];
    return indent.length > INDENT_LIMIT ? line.slice(indent.length - INDENT_LIMIT) : line;
  }
  return depth > MARKDOWN_NESTING_LIMIT ? line.slice(0, kept) + line.slice(end) : line;
}

/**
 * Caps quote and list nesting, and indentation, of a Markdown text so that a hostile
 * ten-thousand-level answer still renders instead of exhausting the parser's stack.
 */
export function boundMarkdownNesting(markdown: string): string {
  if (!/(?:^|\n)[ \t]*(?:[>*+-]|\d)[^\n]{0,8}(?:[>*+-]|\d)|(?:^|\n)[ \t]{129}/.test(markdown)) return markdown;
  return markdown.split('\n').map(boundLine).join('\n');
}
