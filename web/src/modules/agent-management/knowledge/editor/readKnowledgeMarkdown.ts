import type { JSONContent } from '@tiptap/core';
import type { MarkdownManager } from '@tiptap/markdown';
import type { Node as ProseMirrorNode, Schema } from '@tiptap/pm/model';
import type { Marked, Token } from 'marked';

import { textPanelContent } from '../model/chartJsonBlock';
import { parseNoteBlock } from '../model/noteBlock';
import { scanNoteFences, type NoteFence } from '../model/noteFences';
import { headingRepeatsBlock, leadingTitleHeadingEnd, readAtxHeading } from '../model/splitNote';
import { isRecord } from '../model/readers';
import { jsonStringRange } from './jsonStringRange';
import { detectLineEnding, normalizeWithOffsets, type MarkdownRead, type SourcePiece } from './sourcePiece';

export interface KnowledgeMarkdownEngine {
  schema: Schema;
  markdown: MarkdownManager;
  marked: Marked;
}

export interface KnowledgeReadOptions {
  /** Leading level-1 heading repeating this title is left out of the document. */
  title?: string;
  migrated?: boolean;
  /** The Markdown of a text panel: fences are ordinary code there. */
  embedded?: boolean;
}

interface Span {
  token: Token;
  /** Offsets in the normalised text, the node's text without its trailing line endings. */
  start: number;
  end: number;
}

const FOOTNOTE = /\[\^[^\]\s]+\]/;
const TEXT_PANEL_PATH = ['queries', 0, 'query', 'content'] as const;

function lexSpans(engine: KnowledgeMarkdownEngine, normalized: string): Span[] | undefined {
  let tokens: Token[];
  try {
    tokens = engine.marked.lexer(normalized);
  } catch {
    return undefined;
  }
  const spans: Span[] = [];
  let offset = 0;
  for (const token of tokens) {
    if (!normalized.startsWith(token.raw, offset)) return undefined;
    const start = offset;
    offset += token.raw.length;
    if (token.type === 'space') continue;
    const trimmed = token.raw.replace(/\n+$/, '');
    if (trimmed.trim() !== '') spans.push({ token, start, end: start + trimmed.length });
  }
  return offset === normalized.length ? spans : undefined;
}

/** The whole text as one untouchable piece, for input the lexer cannot account for. */
function wholeTextSpan(normalized: string): Span[] {
  const start = normalized.length - normalized.replace(/^\n+/, '').length;
  const end = normalized.replace(/\n+$/, '').length;
  if (end <= start) return [];
  const raw = normalized.slice(start, end);
  return [{ token: { type: 'html', raw, text: raw, block: true, pre: false } as Token, start, end }];
}

function containsHtml(token: unknown, depth = 0): boolean {
  if (!isRecord(token) || depth > 200) return depth > 200;
  if (token['type'] === 'html') return true;
  for (const key of ['tokens', 'items', 'header']) {
    const children = token[key];
    if (Array.isArray(children) && children.some((child) => containsHtml(child, depth + 1))) return true;
  }
  const rows = token['rows'];
  return Array.isArray(rows) && rows.some((row) => Array.isArray(row) && row.some((cell) => containsHtml(cell, depth + 1)));
}

function noteFenceOf(text: string): NoteFence | undefined {
  if (!/^ {0,3}(```|~~~)/.test(text)) return undefined;
  const fences = scanNoteFences(text);
  const fence = fences[0];
  return fences.length === 1 && fence && fence.start === 0 && fence.raw === text ? fence : undefined;
}

class Reader {
  private readonly normalized: string;
  private readonly toRaw: Uint32Array;
  private readonly read: MarkdownRead;

  constructor(
    private readonly engine: KnowledgeMarkdownEngine,
    private readonly text: string,
    private readonly options: KnowledgeReadOptions,
  ) {
    const { normalized, toRaw } = normalizeWithOffsets(text);
    this.normalized = normalized;
    this.toRaw = toRaw;
    this.read = { text, doc: engine.schema.topNodeType.create(), prefix: '', suffix: '', eol: detectLineEnding(text), pieces: [] };
  }

  private raw(start: number, end: number): string {
    return this.text.slice(this.toRaw[start], this.toRaw[end]);
  }

  private blockNode(text: string, index: number): ProseMirrorNode {
    const { schema } = this.engine;
    return schema.nodes['lantrelBlock']!.create({ knowledgeSource: index }, text === '' ? null : schema.text(text));
  }

  private parsedNode(text: string, definitions: string, index: number): ProseMirrorNode | undefined {
    const source = definitions !== '' && text.includes('[') ? `${text}\n\n${definitions}` : text;
    let content: JSONContent[];
    try {
      content = this.engine.markdown.parse(source).content ?? [];
    } catch {
      return undefined;
    }
    while (content.length > 1 && content.at(-1)?.type === 'paragraph' && !content.at(-1)?.content?.length) content.pop();
    if (content.length !== 1) return undefined;
    let json = content[0] as JSONContent;
    if (json.type === 'image') json = { type: 'paragraph', content: [json] };
    try {
      const node = this.engine.schema.nodeFromJSON({ ...json, attrs: { ...json.attrs, knowledgeSource: index } });
      node.check();
      // A paragraph that read as nothing (an empty link, say) would lose its text once edited.
      return node.type.name === 'paragraph' && node.content.size === 0 ? undefined : node;
    } catch {
      return undefined;
    }
  }

  private textPanel(fence: NoteFence, pieceStart: number, index: number): { node: ProseMirrorNode; inner: MarkdownRead; valueRange: [number, number] } | undefined {
    let value: unknown;
    try {
      value = JSON.parse(fence.body);
    } catch {
      return undefined;
    }
    if (!isRecord(value) || value['type'] !== 'text') return undefined;
    const queries = Array.isArray(value['queries']) ? value['queries'].filter(isRecord) : undefined;
    const content = textPanelContent(queries);
    if (typeof content !== 'string') return undefined;
    let range: [number, number] | undefined;
    try {
      range = jsonStringRange(fence.body, TEXT_PANEL_PATH);
    } catch {
      return undefined;
    }
    if (!range) return undefined;
    const bodyOffset = pieceStart + fence.raw.indexOf('\n') + 1;
    const rawStart = this.toRaw[pieceStart] as number;
    const valueRange: [number, number] = [
      (this.toRaw[bodyOffset + range[0]] as number) - rawStart,
      (this.toRaw[bodyOffset + range[1]] as number) - rawStart,
    ];
    const firstPanelOfMigrated = this.options.migrated === true && this.read.pieces.length === 0;
    const inner = readKnowledgeMarkdown(this.engine, content, {
      embedded: true,
      ...(firstPanelOfMigrated && this.options.title !== undefined ? { title: this.options.title } : {}),
    });
    const node = this.engine.schema.nodes['lantrelText']!.create(
      { raw: fence.raw, knowledgeSource: index },
      inner.doc.content,
    );
    return { node, inner, valueRange };
  }

  run(): MarkdownRead {
    const { normalized, options, read } = this;
    const embedded = options.embedded === true;
    const spans = lexSpans(this.engine, normalized) ?? wholeTextSpan(normalized);
    const titleEnd = leadingTitleHeadingEnd(normalized, options.title) ?? 0;
    const definitions = spans
      .filter((span) => span.token.type === 'def')
      .map((span) => normalized.slice(span.start, span.end))
      .join('\n');
    const nodes: ProseMirrorNode[] = [];
    let previousEnd = -1;
    for (let position = 0; position < spans.length; position += 1) {
      const span = spans[position] as Span;
      if (span.start < titleEnd) continue;
      let nodeStart = span.start;
      let current = span;
      let pieceText = normalized.slice(span.start, span.end);
      let fence = !embedded && span.token.type === 'code' ? noteFenceOf(pieceText) : undefined;
      const next = spans[position + 1];
      if (!embedded && span.token.type === 'heading' && next?.token.type === 'code') {
        const heading = readAtxHeading(pieceText);
        const nextText = normalized.slice(next.start, next.end);
        const nextFence = noteFenceOf(nextText);
        const between = normalized.slice(span.end, next.start);
        if (heading && nextFence && between.trim() === '') {
          const block = parseNoteBlock(nextFence.language, nextFence.body, nextFence.raw);
          if (headingRepeatsBlock(heading, block, options.migrated === true)) {
            current = next;
            nodeStart = next.start;
            pieceText = nextText;
            fence = nextFence;
            position += 1;
          }
        }
      }
      const index = read.pieces.length;
      let node: ProseMirrorNode | undefined;
      let inner: MarkdownRead | undefined;
      let valueRange: [number, number] | undefined;
      if (fence?.language === 'chart_json') {
        const panel = this.textPanel(fence, nodeStart, index);
        if (panel) ({ node, inner, valueRange } = panel);
      }
      const untouchable =
        fence !== undefined ||
        current.token.type === 'def' ||
        current.token.type === 'html' ||
        containsHtml(current.token) ||
        FOOTNOTE.test(pieceText);
      node ??= untouchable ? this.blockNode(pieceText, index) : this.parsedNode(pieceText, definitions, index);
      node ??= this.blockNode(pieceText, index);
      const start = this.toRaw[span.start] as number;
      const piece: SourcePiece = {
        source: read,
        start,
        end: this.toRaw[current.end] as number,
        text: this.raw(nodeStart, current.end),
        prefix: this.raw(span.start, nodeStart),
        gap: previousEnd < 0 ? '' : this.raw(previousEnd, span.start),
        node,
        ...(inner ? { inner } : {}),
        ...(valueRange ? { valueRange } : {}),
      };
      if (previousEnd < 0) read.prefix = this.raw(0, span.start);
      read.pieces.push(piece);
      nodes.push(node);
      previousEnd = current.end;
    }
    const { schema } = this.engine;
    if (nodes.length === 0) {
      read.prefix = this.text;
      if (read.prefix !== '' && !/[\r\n]$/.test(read.prefix)) read.prefix += read.eol + read.eol;
      read.doc = schema.topNodeType.create(null, schema.nodes['paragraph']!.create());
    } else {
      read.suffix = this.raw(previousEnd, normalized.length);
      read.doc = schema.topNodeType.create(null, nodes);
    }
    return read;
  }
}

/** Reads a note's Markdown into a rich document, remembering where every top-level node came from. */
export function readKnowledgeMarkdown(
  engine: KnowledgeMarkdownEngine,
  text: string,
  options: KnowledgeReadOptions = {},
): MarkdownRead {
  return new Reader(engine, text, options).run();
}
