import type { ToolCallNode } from '../tools/tool-call-node';

export interface TextNode {
  type: 'paragraph' | 'markdown' | 'quote' | 'thinking';
  text: string;
}
export interface CodeNode {
  type: 'code';
  code: string;
  language?: string;
}
export interface ListNode {
  type: 'list';
  items: string[];
}
export interface MetaNode {
  type: 'meta';
  entries: { label: string; value: string }[];
}
export interface StepEntry {
  title: string;
  description?: string;
  kind?: string;
  status?: string;
}
export interface StepsNode {
  type: 'steps';
  heading?: string;
  steps: StepEntry[];
}
export interface RenderElement {
  type: string;
  props: Record<string, unknown>;
  children: string[];
}
export interface RenderSpec {
  root: string;
  elements: Record<string, RenderElement>;
  state: Record<string, unknown>;
  version: '1.0';
}
export interface AgentRenderNode {
  type: 'agent_render';
  schema: 'json-render';
  version: '1.0';
  spec: RenderSpec;
  fallback?: ContentDocument;
}
export interface UiReportEnvelope {
  schema_version: 'vorn-ui-report@1';
  format: 'openui-lang';
  library_id: 'vorn-report';
  library_version: '1';
  source: string;
}
export interface OpenUiReportNode {
  type: 'openui_report';
  report: UiReportEnvelope;
  markdown: string;
}

export type ContentNode = TextNode | CodeNode | ListNode | MetaNode | StepsNode | ToolCallNode | AgentRenderNode | OpenUiReportNode;

export interface ContentDocument {
  type: 'doc';
  nodes: ContentNode[];
  reportEnvelopeRejected?: boolean;
}

export function emptyDocument(): ContentDocument {
  return { type: 'doc', nodes: [] };
}

export function documentOf(...nodes: ContentNode[]): ContentDocument {
  return { type: 'doc', nodes };
}

export function isEmptyDocument(document: ContentDocument | undefined): boolean {
  return !document || document.nodes.length === 0;
}

export function paragraph(text: string): TextNode {
  return { type: 'paragraph', text };
}

function isTextNode(node: ContentNode): node is TextNode {
  return node.type === 'paragraph' || node.type === 'markdown' || node.type === 'quote';
}

function nodeKey(node: ContentNode): string {
  return JSON.stringify(node);
}

/**
 * Appends a document to another without repeating what streamed text already holds: a text that
 * only extends the previous one of the same kind replaces it, an equal or prefix text is dropped,
 * and a node equal to one already present is skipped.
 */
export function mergeDocuments(base: ContentDocument, addition: ContentDocument): ContentDocument {
  if (isEmptyDocument(base)) return { ...addition, nodes: [...addition.nodes] };
  if (isEmptyDocument(addition)) return base;
  const nodes = [...base.nodes];
  // Node keys counted by occurrence, so a replaced node's key goes while an equal one may stay.
  const present = new Map<string, number>();
  const count = (key: string, delta: number) => present.set(key, (present.get(key) ?? 0) + delta);
  for (const node of nodes) count(nodeKey(node), 1);
  for (const node of addition.nodes) {
    const last = nodes[nodes.length - 1];
    if (last && isTextNode(node) && isTextNode(last) && last.type === node.type) {
      if (node.text === last.text || last.text.startsWith(node.text)) continue;
      if (node.text.startsWith(last.text)) {
        count(nodeKey(last), -1);
        count(nodeKey(node), 1);
        nodes[nodes.length - 1] = node;
        continue;
      }
    }
    const key = nodeKey(node);
    if ((present.get(key) ?? 0) > 0) continue;
    count(key, 1);
    nodes.push(node);
  }
  return { ...base, nodes };
}
