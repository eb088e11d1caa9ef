import type { Node as ProseMirrorNode } from '@tiptap/pm/model';

import type { MarkdownRead, SourcePiece } from './sourcePiece';

/** Serialises one top-level node to Markdown with "\n" line endings. */
export type NodeSerializer = (node: ProseMirrorNode) => string;

function sourceIndexOf(node: ProseMirrorNode): number | undefined {
  const index: unknown = node.attrs['knowledgeSource'];
  return typeof index === 'number' && Number.isInteger(index) && index >= 0 ? index : undefined;
}

function isEmptyDocument(doc: ProseMirrorNode): boolean {
  const only = doc.firstChild;
  return doc.childCount === 1 && only !== null && only.type.name === 'paragraph' && only.content.size === 0;
}

export function withLineEnding(text: string, eol: string): string {
  return eol === '\n' ? text : text.replace(/\n/g, eol);
}

function nodeText(node: ProseMirrorNode, piece: SourcePiece | undefined, eol: string, serialize: NodeSerializer): string {
  if (piece && node.eq(piece.node)) return piece.text;
  if (node.type.name === 'lantrelBlock') return withLineEnding(node.textContent, eol);
  if (node.type.name === 'lantrelText' && piece?.inner && piece.valueRange) {
    const inner = writeKnowledgeMarkdown(node.type.schema.topNodeType.create(null, node.content), piece.inner, serialize);
    const [start, end] = piece.valueRange;
    return piece.text.slice(0, start) + JSON.stringify(inner) + piece.text.slice(end);
  }
  const source = node.type.name === 'lantrelText' ? node.type.schema.topNodeType.create(null, node.content) : node;
  return withLineEnding(serialize(source).replace(/\n+$/, ''), eol);
}

/**
 * The document as Markdown: untouched nodes give back their bytes as read, with the gaps between
 * them; only changed or new nodes are serialised, in the document's line ending.
 */
export function writeKnowledgeMarkdown(doc: ProseMirrorNode, read: MarkdownRead, serialize: NodeSerializer): string {
  if (doc.content.eq(read.doc.content)) return read.text;
  if (isEmptyDocument(doc)) return '';
  const { eol } = read;
  const used = new Set<number>();
  const parts: string[] = [read.prefix];
  let previousIndex: number | undefined;
  let first = true;
  doc.forEach((node) => {
    let index = sourceIndexOf(node);
    if (index !== undefined && (used.has(index) || index >= read.pieces.length)) index = undefined;
    const piece = index !== undefined ? read.pieces[index] : undefined;
    if (!first) {
      const adjacent = piece !== undefined && previousIndex !== undefined && index === previousIndex + 1;
      parts.push(adjacent ? piece.gap : eol + eol);
    }
    if (index !== undefined && piece) {
      used.add(index);
      parts.push(piece.prefix);
    }
    parts.push(nodeText(node, piece, eol, serialize));
    previousIndex = index;
    first = false;
  });
  parts.push(read.suffix);
  return parts.join('');
}
