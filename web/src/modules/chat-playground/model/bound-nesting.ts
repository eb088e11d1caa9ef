/** Nesting deeper than this is flattened: nobody reads it, and parsers recurse once per level. */
export const MARKDOWN_NESTING_LIMIT = 32;
const INDENT_LIMIT = 128;
const MARKER = /^[ \t]*(?:>|[-*+](?=[ \t])|\d{1,9}[.)](?=[ \t]))[ \t]?/;

function boundLine(line: string): string {
  let rest = line;
  let prefix = '';
  let depth = 0;
  for (let match = MARKER.exec(rest); match; match = MARKER.exec(rest)) {
    if (depth < MARKDOWN_NESTING_LIMIT) prefix += match[0];
    depth += 1;
    rest = rest.slice(match[0].length);
  }
  if (depth === 0) {
    const indent = /^[ \t]*/.exec(line)![0];
    return indent.length > INDENT_LIMIT ? line.slice(indent.length - INDENT_LIMIT) : line;
  }
  return depth > MARKDOWN_NESTING_LIMIT ? prefix + rest : line;
}

/**
 * Caps quote and list nesting, and indentation, of a Markdown text so that a hostile
 * ten-thousand-level answer still renders instead of exhausting the parser's stack.
 */
export function boundMarkdownNesting(markdown: string): string {
  if (!/(?:^|\n)[ \t]*(?:[>*+-]|\d)[^\n]{0,8}(?:[>*+-]|\d)|(?:^|\n)[ \t]{129}/.test(markdown)) return markdown;
  return markdown.split('\n').map(boundLine).join('\n');
}
