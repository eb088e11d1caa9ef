import type { Node as ProseMirrorNode } from '@tiptap/pm/model';

/** A text read into a rich document, with what the writer needs to give its untouched bytes back. */
export interface MarkdownRead {
  text: string;
  doc: ProseMirrorNode;
  /** Text before the first node (a skipped title heading, leading blank lines). */
  prefix: string;
  /** Text after the last node. */
  suffix: string;
  /** The first line ending of the text; "\n" when it has none. */
  eol: string;
  pieces: SourcePiece[];
}

/** The stretch of a read text one top-level node was built from. */
export interface SourcePiece {
  source: MarkdownRead;
  /** Offsets in the read text; `start` is where the prefix begins. */
  start: number;
  end: number;
  /** The node's own text as read (after the prefix). */
  text: string;
  /** Text between the piece's start and its node, such as a heading folded into a block. */
  prefix: string;
  /** Text between the previous piece and this one. */
  gap: string;
  /** The node as first built. */
  node: ProseMirrorNode;
  /** For a text panel, the read of its embedded Markdown. */
  inner?: MarkdownRead;
  /** For a text panel, the offsets in `text` of the JSON string that holds the embedded Markdown. */
  valueRange?: [number, number];
}

export function detectLineEnding(text: string): string {
  const match = /\r\n|\r|\n/.exec(text);
  return match ? match[0] : '\n';
}

/**
 * The text with line endings turned to "\n" (as the lexer sees it), and for every offset of that
 * text the matching offset of the original.
 */
export function normalizeWithOffsets(text: string): { normalized: string; toRaw: Uint32Array } {
  const toRaw = new Uint32Array(text.length + 1);
  let normalized = '';
  let chunkStart = 0;
  let out = 0;
  for (let index = 0; index < text.length; index += 1) {
    if (text.charCodeAt(index) !== 13) {
      toRaw[out] = index;
      out += 1;
      continue;
    }
    normalized += text.slice(chunkStart, index) + '\n';
    toRaw[out] = index;
    out += 1;
    if (text.charCodeAt(index + 1) === 10) index += 1;
    chunkStart = index + 1;
  }
  normalized += text.slice(chunkStart);
  toRaw[out] = text.length;
  return { normalized, toRaw: toRaw.subarray(0, out + 1) };
}
