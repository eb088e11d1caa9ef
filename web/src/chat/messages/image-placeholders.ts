import type { MessageAttachment } from '../helpers/attachments';
import type { ContentDocument, ContentNode } from './content-document';

const BLANK = /[ \t]/;

function cut(text: string, placeholder: string): string {
  let result = text;
  for (let at = result.indexOf(placeholder); at >= 0; at = result.indexOf(placeholder)) {
    let left = result.slice(0, at);
    let right = result.slice(at + placeholder.length);
    if (left === '' && BLANK.test(right.charAt(0))) right = right.slice(1);
    else if (right === '' && BLANK.test(left.charAt(left.length - 1))) left = left.slice(0, -1);
    else if (BLANK.test(left.charAt(left.length - 1)) && BLANK.test(right.charAt(0))) right = right.slice(1);
    result = left + right;
  }
  return result;
}

/** Removes the "[image:...]" markers of attached images from the text nodes. */
export function stripImagePlaceholders(document: ContentDocument, attachments: readonly MessageAttachment[]): ContentDocument {
  if (document.reportEnvelopeRejected) return document;
  const placeholders = new Set<string>();
  for (const attachment of attachments) {
    if (attachment.kind !== 'internal_asset' || attachment.type !== 'image') continue;
    for (const value of [attachment.name?.trim(), attachment.assetUuid.trim()]) if (value) placeholders.add(`[image:${value}]`);
  }
  if (placeholders.size === 0) return document;
  const ordered = [...placeholders].sort((a, b) => b.length - a.length);
  const nodes: ContentNode[] = [];
  for (const node of document.nodes) {
    if (node.type !== 'paragraph' && node.type !== 'quote' && node.type !== 'markdown') {
      nodes.push(node);
      continue;
    }
    const text = ordered.reduce(cut, node.text);
    if (text.trim() !== '') nodes.push({ ...node, text });
  }
  return { ...document, nodes };
}
