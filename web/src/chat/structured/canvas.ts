import { boundedRecord, isRecord, ownEntry, payloadOf, readNumber, readRecord, readString, type JsonRecord } from '../events/read';
import type { SessionStreamEvent } from '../events/session-stream-event';
import type { AgentRenderNode, ContentDocument, ContentNode, RenderElement, RenderSpec } from '../messages/content-document';
import { renderRootType } from './render-spec';

export interface CanvasLayout {
  x: number;
  y: number;
  w: number;
  h: number;
  min_h?: number;
}

export interface CanvasBlock {
  id: string;
  type: string;
  title: string;
  layout: CanvasLayout;
  content: JsonRecord;
}

export interface CanvasBlockEvent {
  messageUuid: string;
  seq: number;
  block: CanvasBlock;
  overlayId?: string;
  registryVersion?: string;
}

export interface CanvasBlockSet {
  blocks: Map<string, { block: CanvasBlock; seq: number }>;
  order: string[];
  lastSeq: number;
  overlayId?: string;
  registryVersion?: string;
}

/** Component of each block type; every type must have one. */
export const CANVAS_BLOCK_COMPONENTS: Readonly<Record<string, string>> = {
  status: 'AgentStatusBlock',
  summary: 'AgentSummaryBlock',
  metrics: 'AgentMetricsBlock',
  chart: 'AgentChartBlock',
  table: 'AgentTableBlock',
  investigation_flow: 'AgentInvestigationFlowBlock',
  query_ledger: 'AgentQueryLedgerBlock',
  platform_link: 'AgentPlatformLinkBlock',
  findings: 'AgentFindingsBlock',
  evidence: 'AgentEvidenceBlock',
  actions: 'AgentActionsBlock',
  approval_list: 'AgentApprovalListBlock',
  note: 'AgentNoteBlock',
};

function readBlock(value: unknown): CanvasBlock | undefined {
  if (!isRecord(value)) return undefined;
  const id = readString(value.id);
  const type = readString(value.type);
  const title = readString(value.title);
  const layout = readRecord(value.layout);
  const content = boundedRecord(value.content);
  if (id === undefined || type === undefined || title === undefined || !layout || !content) return undefined;
  const [x, y, w, h] = [layout.x, layout.y, layout.w, layout.h].map(readNumber);
  if (x === undefined || y === undefined || w === undefined || h === undefined) return undefined;
  const minH = readNumber(layout.min_h);
  return { id, type, title, content, layout: { x, y, w, h, ...(minH !== undefined ? { min_h: minH } : {}) } };
}

export function normalizeCanvasBlockEvent(event: SessionStreamEvent): CanvasBlockEvent | undefined {
  const payload = payloadOf(event);
  const outer = readString(event.type) ?? readString(event.event_type);
  const type = outer === 'chat:agent_event' ? readString(payload.event_type) : outer;
  if (type !== 'agent_web_ui_block') return undefined;
  if (payload.protocol_type !== undefined && payload.protocol_type !== 'chat:agent_event') return undefined;
  const metadata = readRecord(payload.metadata);
  if (!metadata || metadata.protocol !== 'agent-ui@1') return undefined;
  const messageUuid = readString(payload.message_uuid) ?? readString(metadata.message_uuid);
  if (messageUuid === undefined) return undefined;
  const rawSeq = readNumber(metadata.seq) ?? readNumber(payload.seq);
  const seq = rawSeq === undefined || rawSeq < 1 ? 1 : Math.trunc(rawSeq);
  const candidate = [metadata.data, metadata.block, payload.data, payload.block].find((value) => value !== undefined);
  const block = readBlock(candidate);
  if (!block) return undefined;
  const overlayId = readString(metadata.overlay_id);
  const registryVersion = readString(metadata.registry_version);
  return { messageUuid, seq, block, ...(overlayId ? { overlayId } : {}), ...(registryVersion ? { registryVersion } : {}) };
}

/** Adds a block to a message's set; a block not newer than the set's last one is ignored. */
export function addCanvasBlock(set: CanvasBlockSet | undefined, event: CanvasBlockEvent): CanvasBlockSet {
  const current: CanvasBlockSet = set ?? { blocks: new Map(), order: [], lastSeq: 0 };
  if (set && event.seq <= current.lastSeq) return current;
  const blocks = new Map(current.blocks);
  blocks.set(event.block.id, { block: event.block, seq: event.seq });
  const order = current.order.includes(event.block.id) ? [...current.order] : [...current.order, event.block.id];
  order.sort((a, b) => {
    const delta = (blocks.get(a)?.seq ?? 0) - (blocks.get(b)?.seq ?? 0);
    return delta !== 0 ? delta : a < b ? -1 : a > b ? 1 : 0;
  });
  return {
    blocks,
    order,
    lastSeq: event.seq,
    ...(event.overlayId ?? current.overlayId ? { overlayId: event.overlayId ?? current.overlayId } : {}),
    ...(event.registryVersion ?? current.registryVersion ? { registryVersion: event.registryVersion ?? current.registryVersion } : {}),
  };
}

/** Canvas sets of a stored message's `agent_events`, by message uuid. */
export function canvasSetsOfAgentEvents(events: unknown): Map<string, CanvasBlockSet> {
  const sets = new Map<string, CanvasBlockSet>();
  if (!Array.isArray(events)) return sets;
  for (const event of events) {
    const block = isRecord(event) ? normalizeCanvasBlockEvent(event) : undefined;
    if (block) sets.set(block.messageUuid, addCanvasBlock(sets.get(block.messageUuid), block));
  }
  return sets;
}

export function recordUsesCanvas(record: JsonRecord, set: CanvasBlockSet | undefined): boolean {
  if (!set || set.order.length === 0) return false;
  const outputs = readRecord(record.metadata)?.structured_outputs;
  if (!Array.isArray(outputs) || outputs.length === 0) return true;
  return outputs.some((output) => {
    if (!isRecord(output) || output.protocol !== 'agent-ui@1' || output.status !== 'emitted') return false;
    const overlay = readString(output.overlay_id);
    return overlay === undefined || set.overlayId === undefined || overlay === set.overlayId;
  });
}

function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

function clampLayout(layout: CanvasLayout): CanvasLayout {
  const x = clamp(Math.round(layout.x), 0, 11);
  return {
    x,
    y: Math.max(0, Math.round(layout.y)),
    w: clamp(Math.round(layout.w), 1, 12 - x),
    h: Math.max(1, Math.round(layout.h)),
    ...(typeof layout.min_h === 'number' ? { min_h: Math.max(1, Math.round(layout.min_h)) } : {}),
  };
}

export function buildCanvasSpec(blocks: readonly CanvasBlock[], header: { title?: string; subtitle?: string; toolbarItems?: unknown[] } = {}): RenderSpec {
  const placed = blocks.map((block) => ({ block, layout: clampLayout(block.layout) }));
  placed.sort((a, b) => a.layout.y - b.layout.y || a.layout.x - b.layout.x);
  const elements: Record<string, RenderElement> = {};
  const items: string[] = [];
  for (const { block, layout } of placed) {
    const itemKey = `agent_block:${block.id}`;
    const innerKey = `${itemKey}:inner`;
    items.push(itemKey);
    elements[itemKey] = { type: 'AgentGridItem', props: { ...layout }, children: [innerKey] };
    elements[innerKey] = { type: ownEntry(CANVAS_BLOCK_COMPONENTS, block.type) ?? 'AgentUnsupportedBlock', props: { id: block.id, title: block.title, ...block.content }, children: [] };
  }
  elements.agent_canvas = {
    type: 'AgentCanvas',
    props: { columns: 12, gap: 8, rowHeight: 80, title: header.title, subtitle: header.subtitle, toolbarItems: header.toolbarItems },
    children: items,
  };
  return { root: 'agent_canvas', elements, state: {}, version: '1.0' };
}

function isCanvasNode(node: ContentNode): node is AgentRenderNode {
  return node.type === 'agent_render' && renderRootType(node.spec) === 'AgentCanvas';
}

function blocksCanvas(document: ContentDocument): boolean {
  if (document.reportEnvelopeRejected) return true;
  return document.nodes.some(
    (node) =>
      node.type === 'openui_report' ||
      (node.type === 'tool_call' && node.approval !== undefined) ||
      (node.type === 'agent_render' && renderRootType(node.spec) === 'AgentRuntimeResultCard'),
  );
}

/** The message content with its canvas in front; reports, approvals and result cards are left alone. */
export function applyCanvasBlocks(document: ContentDocument, set: CanvasBlockSet | undefined): ContentDocument {
  if (!set || set.order.length === 0 || blocksCanvas(document)) return document;
  const blocks = set.order.map((id) => set.blocks.get(id)?.block).filter((block): block is CanvasBlock => block !== undefined);
  const fallbackNodes = document.nodes.flatMap((node) => (isCanvasNode(node) ? (node.fallback?.nodes ?? []) : [node]));
  const node: AgentRenderNode = {
    type: 'agent_render',
    schema: 'json-render',
    version: '1.0',
    spec: buildCanvasSpec(blocks),
    ...(fallbackNodes.length > 0 ? { fallback: { type: 'doc', nodes: fallbackNodes } } : {}),
  };
  return { type: 'doc', nodes: [node] };
}
