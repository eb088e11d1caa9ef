import type { ContentNode, TextNode, ToolCallNode } from '../../../chat';

export type ProcessItem =
  | { kind: 'node'; key: string; node: ContentNode; index: number }
  | { kind: 'text-group'; key: string; nodes: TextNode[]; indexes: number[] }
  | { kind: 'tool'; key: string; node: ToolCallNode; sweeping: boolean }
  | { kind: 'group'; key: string; nodes: ToolCallNode[]; sweeping: boolean };

export interface ExecutionEntry {
  kind: 'entry';
  key: string;
  texts: ProcessItem[];
  execution: Extract<ProcessItem, { kind: 'tool' | 'group' }>;
}

export type ReasoningItem = ProcessItem | ExecutionEntry;

export interface ReasoningLayout {
  /** Execution entries collected before everything else (empty when order is preserved). */
  executions: ExecutionEntry[];
  items: ReasoningItem[];
}

export function toolCallKey(node: ToolCallNode): string {
  return `chat-tool-call-${node.toolCallId || node.approval?.approvalId || node.command || `${node.toolName ?? ''}:${node.title}`}`;
}

function batchOf(node: ContentNode): string | undefined {
  if (node.type !== 'tool_call' || node.agentConfig) return undefined;
  const id = node.toolCallBatchId?.trim();
  return id && (node.toolCallBatchCount ?? 0) > 1 ? id : undefined;
}

function isPlainCommandCall(node: ContentNode): boolean {
  return node.type === 'tool_call' && !!node.command && !node.toolCallBatchId?.trim() && !node.approval && !node.agentConfig;
}

/** The tool call that sweeps: the document's last one, while it runs and waits for nobody. */
export function sweepingToolCall(nodes: readonly ContentNode[], streaming: boolean, animate: boolean): ToolCallNode | undefined {
  if (!streaming || !animate) return undefined;
  for (let i = nodes.length - 1; i >= 0; i -= 1) {
    const node = nodes[i]!;
    if (node.type !== 'tool_call') continue;
    return node.status === 'active' && node.approval?.state !== 'pending' ? node : undefined;
  }
  return undefined;
}

function groupKey(nodes: readonly ToolCallNode[], index: number): string {
  const first = nodes[0];
  const id = nodes.find((node) => node.toolCallBatchId?.trim())?.toolCallBatchId?.trim() || first?.toolCallId || first?.command || first?.title;
  return `chat-tool-call-group-${id || index}`;
}

function groupItem(nodes: ToolCallNode[], index: number, sweeper: ToolCallNode | undefined): ProcessItem {
  const sweeping = !!sweeper && nodes[nodes.length - 1] === sweeper && nodes.some((node) => node.status === 'active');
  return { kind: 'group', key: groupKey(nodes, index), nodes, sweeping };
}

function batchItems(run: ToolCallNode[], index: number, sweeper: ToolCallNode | undefined): ProcessItem[] {
  const order = run.map((node, position) => ({ node, position }));
  order.sort((a, b) => (a.node.toolCallBatchIndex ?? Infinity) - (b.node.toolCallBatchIndex ?? Infinity) || a.position - b.position);
  const items: ProcessItem[] = [];
  let pending: ToolCallNode[] = [];
  const close = () => {
    if (pending.length > 0) items.push(groupItem(pending, index, sweeper));
    pending = [];
  };
  for (const { node } of order) {
    if (node.approval) {
      close();
      items.push({ kind: 'tool', key: toolCallKey(node), node, sweeping: node === sweeper });
    } else {
      pending.push(node);
    }
  }
  close();
  return items;
}

function groupNodes(nodes: readonly ContentNode[], sweeper: ToolCallNode | undefined): ProcessItem[] {
  const items: ProcessItem[] = [];
  let index = 0;
  while (index < nodes.length) {
    const node = nodes[index]!;
    const batch = batchOf(node);
    if (batch) {
      let end = index;
      while (end < nodes.length && batchOf(nodes[end]!) === batch) end += 1;
      items.push(...batchItems(nodes.slice(index, end) as ToolCallNode[], index, sweeper));
      index = end;
    } else if (isPlainCommandCall(node)) {
      let end = index;
      while (end < nodes.length && isPlainCommandCall(nodes[end]!)) end += 1;
      items.push(groupItem(nodes.slice(index, end) as ToolCallNode[], index, sweeper));
      index = end;
    } else if (node.type === 'tool_call') {
      items.push({ kind: 'tool', key: toolCallKey(node), node, sweeping: node === sweeper });
      index += 1;
    } else if (node.type === 'markdown') {
      let end = index;
      while (end < nodes.length && nodes[end]!.type === 'markdown') end += 1;
      const run = nodes.slice(index, end) as TextNode[];
      const indexes = run.map((_, offset) => index + offset);
      items.push({ kind: 'text-group', key: `chat-node-${index}`, nodes: run, indexes });
      index = end;
    } else {
      items.push({ kind: 'node', key: `chat-node-${index}`, node, index });
      index += 1;
    }
  }
  return items;
}

function isTextElement(item: ReasoningItem): boolean {
  return item.kind === 'text-group' || (item.kind === 'node' && (item.node.type === 'paragraph' || item.node.type === 'markdown'));
}

function uniqueKeys<T extends { key: string }>(items: T[], seen: Map<string, number>): void {
  for (const item of items) {
    const count = (seen.get(item.key) ?? 0) + 1;
    seen.set(item.key, count);
    if (count > 1) item.key = `${item.key}-${count}`;
  }
}

/** Lays out a reasoning message: tool calls grouped, each with the text just before it, executions first unless order is kept. */
export function layoutReasoning(nodes: readonly ContentNode[], options: { streaming: boolean; animate: boolean; preserveOrder: boolean }): ReasoningLayout {
  const sweeper = sweepingToolCall(nodes, options.streaming, options.animate);
  const grouped = groupNodes(nodes, sweeper);
  const items: ReasoningItem[] = [];
  for (const item of grouped) {
    if (item.kind !== 'tool' && item.kind !== 'group') {
      items.push(item);
      continue;
    }
    const texts: ProcessItem[] = [];
    while (texts.length < 2 && items.length > 0 && isTextElement(items[items.length - 1]!)) texts.unshift(items.pop() as ProcessItem);
    items.push({ kind: 'entry', key: `chat-reasoning-tool-call-entry-${item.key}`, texts, execution: item });
  }
  const seen = new Map<string, number>();
  uniqueKeys(items, seen);
  if (options.preserveOrder) return { executions: [], items };
  const executions = items.filter((item): item is ExecutionEntry => item.kind === 'entry');
  return { executions, items: items.filter((item) => item.kind !== 'entry') };
}

/** How many execution entries stay visible when the history is folded. */
export const VISIBLE_EXECUTIONS = 3;
