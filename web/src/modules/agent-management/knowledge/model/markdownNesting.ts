/** Deeper than this, Markdown is shown as plain text: the renderer's cost grows with the depth. */
export const MAX_MARKDOWN_NESTING = 64;

const CONTAINER_MARKER = /^[ \t]*(?:(?:[-+*]|\d{1,9}[.)])(?=[ \t]|$)|>)[ \t]?/;

/** A cheap upper estimate of the list and quote nesting of a Markdown text. */
export function markdownNestingDepth(text: string): number {
  let deepest = 0;
  let lineStart = 0;
  while (lineStart <= text.length) {
    const lineEnd = text.indexOf('\n', lineStart);
    let line = text.slice(lineStart, lineEnd < 0 ? text.length : lineEnd);
    const indent = line.length - line.trimStart().length;
    let markers = 0;
    for (let match = CONTAINER_MARKER.exec(line); match !== null && match[0] !== ''; match = CONTAINER_MARKER.exec(line)) {
      markers += 1;
      line = line.slice(match[0].length);
      if (markers > MAX_MARKDOWN_NESTING) break;
    }
    deepest = Math.max(deepest, markers, Math.floor(indent / 2));
    if (deepest > MAX_MARKDOWN_NESTING || lineEnd < 0) break;
    lineStart = lineEnd + 1;
  }
  return deepest;
}
