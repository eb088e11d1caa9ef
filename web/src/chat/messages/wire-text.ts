import { isRecord, readRecord, readString, type JsonRecord } from '../events/read';
import { flattenUnsupportedRenderNodes } from '../structured/flatten-render-nodes';
import { renderRootType } from '../structured/render-spec';
import { documentOf, type ContentDocument, type ContentNode, type UiReportEnvelope } from './content-document';
import { readContentDocument } from './read-content-document';

/** Byte limits of a static report: its source and its Markdown fallback, in UTF-8. */
export const UI_REPORT_SOURCE_MAX_BYTES = 65_536;
export const UI_REPORT_TEXT_MAX_BYTES = 131_072;

const encoder = new TextEncoder();
function utf8Length(text: string): number {
  return encoder.encode(text).length;
}

export function isAgentLikeSender(senderId: string | undefined): boolean {
  return !!senderId && !senderId.startsWith('user:') && !senderId.startsWith('system:');
}

export function isAgentAuthoredRecord(record: JsonRecord | undefined): boolean {
  const kind = readString(readRecord(record?.creator_info)?.kind);
  if (kind?.toLowerCase() === 'agent') return true;
  const createdBy = readString(record?.created_by);
  return createdBy !== undefined && (createdBy.startsWith('agent:') || createdBy.startsWith('agent_'));
}

const MARKDOWN_FORMATS = new Set(['markdown', 'md', 'text/markdown']);
const PLAIN_FORMATS = new Set(['text', 'plain_text', 'text/plain']);

/** Whether a message text is Markdown: its declared format, else who wrote it. */
export function isMarkdownText(senderId: string | undefined, record: JsonRecord | undefined, metadata: JsonRecord | undefined): boolean {
  const format = [record?.format, record?.content_format, metadata?.format, metadata?.content_format, metadata?.response_format]
    .map(readString)
    .find((value) => value !== undefined)
    ?.toLowerCase();
  if (format !== undefined && MARKDOWN_FORMATS.has(format)) return true;
  if (format !== undefined && PLAIN_FORMATS.has(format)) return false;
  if (isAgentLikeSender(senderId) || isAgentAuthoredRecord(record)) return true;
  const presentation = metadata?.presentation;
  return !senderId?.startsWith('user:') && (presentation === 'reasoning' || presentation === 'summary');
}

function textNode(text: string, markdown: boolean): ContentNode {
  return { type: markdown ? 'markdown' : 'paragraph', text };
}

/** A report document (accepted or refused) when the metadata carries a report envelope. */
export function reportDocument(senderId: string | undefined, text: string, record: JsonRecord | undefined, metadata: JsonRecord | undefined): ContentDocument | undefined {
  const envelope = readRecord(metadata?.ui_report);
  if (metadata?.ui_report === undefined || !(isAgentLikeSender(senderId) || isAgentAuthoredRecord(record))) return undefined;
  const source = envelope?.source;
  const accepted =
    envelope !== undefined &&
    envelope.schema_version === 'vorn-ui-report@1' &&
    envelope.format === 'openui-lang' &&
    envelope.library_id === 'vorn-report' &&
    envelope.library_version === '1' &&
    typeof source === 'string' &&
    source.trim() !== '' &&
    utf8Length(source) <= UI_REPORT_SOURCE_MAX_BYTES &&
    text.trim() !== '' &&
    utf8Length(text) <= UI_REPORT_TEXT_MAX_BYTES;
  if (!accepted) return { type: 'doc', nodes: [{ type: 'markdown', text }], reportEnvelopeRejected: true };
  const report: UiReportEnvelope = {
    schema_version: 'vorn-ui-report@1',
    format: 'openui-lang',
    library_id: 'vorn-report',
    library_version: '1',
    source: source,
  };
  return documentOf({ type: 'openui_report', report, markdown: text });
}

function parseJson(text: string): unknown {
  const trimmed = text.trim();
  if (!(trimmed.startsWith('{') || trimmed.startsWith('['))) return undefined;
  try {
    return JSON.parse(trimmed) as unknown;
  } catch {
    return undefined;
  }
}

/** The summary of an agent text that reports hitting its message limit, else undefined. */
export function maxMessagesSummary(senderId: string | undefined, text: string, record: JsonRecord | undefined): string | undefined {
  if (!(isAgentLikeSender(senderId) || (isAgentAuthoredRecord(record) && !senderId?.startsWith('user:') && !senderId?.startsWith('system:')))) return undefined;
  const parsed = parseJson(text);
  if (!isRecord(parsed) || parsed.stop_reason !== 'max_messages') return undefined;
  return readString(parsed.summary)?.trim();
}

export interface WireTextContent {
  content: ContentDocument;
  /** Set when the text reported that the run hit its message limit. */
  failed?: boolean;
}

export function contentFromWireText(senderId: string | undefined, text: string, record?: JsonRecord, metadata?: JsonRecord): WireTextContent {
  const report = reportDocument(senderId, text, record, metadata);
  if (report) return { content: report };
  const markdown = isMarkdownText(senderId, record, metadata);
  const agentText = !senderId?.startsWith('user:') && !senderId?.startsWith('system:') && (isAgentLikeSender(senderId) || isAgentAuthoredRecord(record));
  if (agentText) {
    const summary = maxMessagesSummary(senderId, text, record);
    if (summary) return { content: documentOf(textNode(summary, markdown)), failed: true };
    const parsed = parseJson(text);
    if (parsed !== undefined && typeof parsed === 'object' && parsed !== null) {
      return { content: documentOf({ type: 'code', code: JSON.stringify(parsed, null, 2), language: 'json' }) };
    }
  }
  return { content: documentOf(textNode(text, markdown)) };
}

function holdsApprovalOrResultCanvas(document: ContentDocument): boolean {
  return document.nodes.some((node) => {
    if (node.type === 'tool_call') return node.approval !== undefined;
    if (node.type === 'agent_render') return renderRootType(node.spec) === 'AgentRuntimeResultCard';
    return false;
  });
}

/** The content of a record's render document, or undefined when the caller should read the text. */
export function contentFromRenderDocument(
  renderDocument: unknown,
  senderId: string | undefined,
  record: JsonRecord | undefined,
  metadata: JsonRecord | undefined,
): ContentDocument | undefined {
  const candidates = [renderDocument, metadata?.render_document !== renderDocument ? metadata?.render_document : undefined]
    .map(readContentDocument)
    .filter((candidate): candidate is ContentDocument => candidate !== undefined);
  const usable = candidates[0];
  if (!usable) return undefined;
  const text = readString(record?.content);
  const report = text !== undefined ? reportDocument(senderId, text, record, metadata) : undefined;
  if (report && !candidates.some(holdsApprovalOrResultCanvas)) return report;
  const textDocument = text !== undefined ? contentFromWireText(senderId, text, record, metadata).content : undefined;
  const document: ContentDocument = flattenUnsupportedRenderNodes({ type: 'doc', nodes: [...usable.nodes] }, textDocument);
  const only = document.nodes[0];
  if (document.nodes.length === 1 && only?.type === 'paragraph' && isMarkdownText(senderId, record, metadata)) {
    document.nodes = [{ type: 'markdown', text: only.text }];
  }
  return document;
}
