// Reads a content document that arrived from the backend (a record's `render_document`). What the
// views receive is checked node by node: a node of an unknown kind or with a field of the wrong
// type is left out, texts must be strings, render specs and their props are bounded copies, and
// nested fallbacks stop at a small depth. A malformed node never reaches a view and never throws.
import { boundedRecord, isRecord, readNumber, readString, type JsonRecord } from '../events/read';
import type { ToolCallNode, ToolCallNodeStatus } from '../tools/tool-call-node';
import type { ToolApproval, ToolApprovalAction, ToolApprovalState } from '../tools/tool-call';
import type { AgentRenderNode, ContentDocument, ContentNode, RenderElement, RenderSpec, StepEntry } from './content-document';

/** How many render fallbacks may nest inside one another. */
const FALLBACK_MAX_DEPTH = 8;
/** How many nodes of one document are read; the rest of an oversized document is left out. */
export const CONTENT_MAX_NODES = 4_096;

const TEXT_TYPES: ReadonlySet<string> = new Set(['paragraph', 'markdown', 'quote', 'thinking']);
const TOOL_NODE_STATUSES: ReadonlySet<string> = new Set(['active', 'completed', 'repair_required', 'pending', 'cancelled', 'failed']);
const APPROVAL_STATES: ReadonlySet<string> = new Set(['pending', 'approved', 'approved_for_1h', 'rejected', 'expired', 'canceled', 'incomplete']);
const APPROVAL_ACTIONS: ReadonlySet<string> = new Set(['approve', 'approve_for_1h', 'reject']);

/** A render spec with no elements: drawn by no component, so its node is flattened to text. */
export function emptyRenderSpec(): RenderSpec {
  return { root: '', elements: {}, state: {}, version: '1.0' };
}

function stringList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string') : [];
}

function optionalStrings<K extends string>(source: JsonRecord, keys: readonly K[]): Partial<Record<K, string>> {
  const out: Partial<Record<K, string>> = {};
  for (const key of keys) if (typeof source[key] === 'string') out[key] = source[key];
  return out;
}

export function readRenderSpec(value: unknown): RenderSpec | undefined {
  if (!isRecord(value) || typeof value.root !== 'string' || !isRecord(value.elements)) return undefined;
  const elements: Record<string, RenderElement> = {};
  for (const [key, raw] of Object.entries(value.elements)) {
    if (key === '__proto__' || !isRecord(raw) || typeof raw.type !== 'string') continue;
    elements[key] = { type: raw.type, props: boundedRecord(raw.props) ?? {}, children: stringList(raw.children) };
  }
  return { root: value.root, elements, state: boundedRecord(value.state) ?? {}, version: '1.0' };
}

function readApproval(value: unknown): ToolApproval | undefined {
  if (!isRecord(value) || typeof value.state !== 'string' || !APPROVAL_STATES.has(value.state)) return undefined;
  const ttl = readNumber(value.autoApproveTtlSeconds);
  const actions = stringList(value.availableActions).filter((action): action is ToolApprovalAction => APPROVAL_ACTIONS.has(action));
  return {
    state: value.state as ToolApprovalState,
    ...optionalStrings(value, ['approvalId', 'dangerSource', 'reason', 'scopeKind', 'requestedBy', 'resolvedBy'] as const),
    ...(ttl !== undefined ? { autoApproveTtlSeconds: ttl } : {}),
    ...(actions.length > 0 ? { availableActions: actions } : {}),
  };
}

function readToolCallNode(node: JsonRecord): ToolCallNode | undefined {
  if (typeof node.toolCallId !== 'string' || typeof node.status !== 'string' || !TOOL_NODE_STATUSES.has(node.status)) return undefined;
  const approval = readApproval(node.approval);
  const out: ToolCallNode = {
    type: 'tool_call',
    toolCallId: node.toolCallId,
    title: readString(node.title) ?? readString(node.toolName) ?? '',
    status: node.status as ToolCallNodeStatus,
    ...optionalStrings(node, ['toolName', 'command', 'output', 'commentary', 'progressFeedback', 'toolCallBatchId'] as const),
    ...(approval ? { approval } : {}),
  };
  for (const key of ['toolCallBatchCount', 'toolCallBatchIndex'] as const) {
    const number = readNumber(node[key]);
    if (number !== undefined) out[key] = number;
  }
  if (node.repairDiagnosticIsPreview === true) out.repairDiagnosticIsPreview = true;
  const source = isRecord(node.outputSource) ? node.outputSource : undefined;
  const round = readNumber(source?.round);
  const attempt = readNumber(source?.attempt);
  if (typeof source?.answerMessageUuid === 'string' && round !== undefined && attempt !== undefined) {
    out.outputSource = { answerMessageUuid: source.answerMessageUuid, round, attempt };
  }
  return out;
}

function readStep(value: unknown): StepEntry | undefined {
  if (!isRecord(value) || typeof value.title !== 'string') return undefined;
  return { title: value.title, ...optionalStrings(value, ['description', 'kind', 'status'] as const) };
}

function readNode(value: unknown, depth: number): ContentNode | undefined {
  if (!isRecord(value) || typeof value.type !== 'string') return undefined;
  const node = value;
  if (TEXT_TYPES.has(node.type as string)) {
    return typeof node.text === 'string' ? { type: node.type as 'paragraph', text: node.text } : undefined;
  }
  switch (node.type) {
    case 'code':
      return typeof node.code === 'string' ? { type: 'code', code: node.code, ...optionalStrings(node, ['language'] as const) } : undefined;
    case 'list':
      return { type: 'list', items: stringList(node.items) };
    case 'meta': {
      const entries = (Array.isArray(node.entries) ? node.entries : [])
        .filter((entry): entry is JsonRecord => isRecord(entry) && typeof entry.label === 'string' && typeof entry.value === 'string')
        .map((entry) => ({ label: entry.label as string, value: entry.value as string }));
      return { type: 'meta', entries };
    }
    case 'steps': {
      const steps = (Array.isArray(node.steps) ? node.steps : []).map(readStep).filter((step): step is StepEntry => step !== undefined);
      return { type: 'steps', steps, ...optionalStrings(node, ['heading'] as const) };
    }
    case 'tool_call':
      return readToolCallNode(node);
    case 'agent_render': {
      const fallback = depth < FALLBACK_MAX_DEPTH ? readDocument(node.fallback, depth + 1) : undefined;
      const render: AgentRenderNode = { type: 'agent_render', schema: 'json-render', version: '1.0', spec: readRenderSpec(node.spec) ?? emptyRenderSpec() };
      if (fallback && fallback.nodes.length > 0) render.fallback = fallback;
      return render;
    }
    default:
      return undefined;
  }
}

function readDocument(value: unknown, depth: number): ContentDocument | undefined {
  if (!isRecord(value) || value.type !== 'doc' || !Array.isArray(value.nodes)) return undefined;
  const nodes: ContentNode[] = [];
  for (const raw of value.nodes) {
    if (nodes.length >= CONTENT_MAX_NODES) break;
    const node = readNode(raw, depth);
    if (node) nodes.push(node);
  }
  return { type: 'doc', nodes };
}

/**
 * A backend render document as the views may draw it, or undefined when it is not usable: not
 * {type "doc", nodes: list of objects with a string type}, holding a report node (a report only
 * ever comes from the message text), or with no node that could be read.
 */
export function readContentDocument(value: unknown): ContentDocument | undefined {
  if (!isRecord(value) || value.type !== 'doc' || !Array.isArray(value.nodes)) return undefined;
  if (!value.nodes.every((node) => isRecord(node) && typeof node.type === 'string' && node.type !== 'openui_report')) return undefined;
  const document = readDocument(value, 0);
  // Nothing of it could be read: the caller falls back to the message text.
  return document && document.nodes.length === 0 && value.nodes.length > 0 ? undefined : document;
}
