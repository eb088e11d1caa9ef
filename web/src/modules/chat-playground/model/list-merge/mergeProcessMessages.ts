import {
  mergeA2aCalls,
  mergePreSearchPlans,
  mergeReplyRuns,
  mergeSubagentLists,
  replyRunsDisplayStatus,
  unionRetryHistory,
  type ChatMessage,
  type ContentDocument,
  type ContentNode,
} from '../../../../chat';
import { hasActiveRuns, hasProcessContent, isPreSearchOnly, isTerminalStatus } from './message-keys';

const TEXT_TYPES: ReadonlySet<string> = new Set(['markdown', 'thinking', 'paragraph', 'quote']);

function sameNode(a: ContentNode, b: ContentNode): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

function mergeNodes(existing: ContentDocument, incoming: ContentDocument): ContentDocument {
  if (existing.nodes.length === 0) return incoming;
  if (incoming.nodes.length === 0) return existing;
  const nodes = [...existing.nodes];
  for (const node of incoming.nodes) {
    if (node.type === 'tool_call' && node.toolCallId) {
      const index = nodes.findIndex((entry) => entry.type === 'tool_call' && entry.toolCallId === node.toolCallId);
      if (index >= 0) {
        const known = nodes[index] as typeof node;
        const keepTitle = node.output !== undefined && known.title !== '';
        nodes[index] = { ...known, ...node, ...(keepTitle ? { title: known.title } : {}) };
      } else nodes.push(node);
      continue;
    }
    if (TEXT_TYPES.has(node.type) && 'text' in node) {
      let latest = -1;
      for (let i = nodes.length - 1; i >= 0; i -= 1) {
        if ((nodes[i] as ContentNode).type === node.type) {
          latest = i;
          break;
        }
      }
      const last = latest >= 0 ? (nodes[latest] as { text: string }) : undefined;
      if (last && (last.text === node.text || node.text.startsWith(last.text) || last.text.startsWith(node.text))) {
        if (node.text.length > last.text.length && node.text.startsWith(last.text)) nodes[latest] = node;
        continue;
      }
    }
    if (nodes.some((entry) => sameNode(entry, node))) continue;
    nodes.push(node);
  }
  return { ...existing, nodes };
}

function keepExistingContent(existing: ChatMessage, incoming: ChatMessage, mergedActive: boolean): boolean {
  if (!hasProcessContent(existing) || hasProcessContent(incoming)) return false;
  const incomingRuns = incoming.replyRuns ?? [];
  if (incomingRuns.length === 0 || mergedActive) return true;
  if (incomingRuns.some((run) => run.hasProcessDetails)) return true;
  return hasActiveRuns(incoming) && !hasActiveRuns(existing);
}

/** One reasoning message from two versions of the same process. */
export function mergeProcessMessages(current: ChatMessage, incoming: ChatMessage): ChatMessage {
  const runs = mergeReplyRuns(current.replyRuns ?? [], incoming.replyRuns ?? []);
  const mergedActive = runs.some((run) => ['queued', 'dispatched', 'running', 'waiting_approval'].includes(run.status));
  const keep = keepExistingContent(current, incoming, mergedActive);
  const base: ChatMessage = keep ? { ...incoming, ...current } : { ...current, ...incoming, content: mergeNodes(current.content, incoming.content) };
  // The list already knows this message by its id; a merge never renames it.
  base.id = current.id;
  if (current.messageUuid) base.messageUuid = current.messageUuid;
  const subagents = mergeSubagentLists(current.subagents ?? [], incoming.subagents ?? []);
  const retries = unionRetryHistory(current.llmRetryHistory, incoming.llmRetryHistory);
  const calls = mergeA2aCalls(current.a2aCalls ?? [], incoming.a2aCalls ?? []);
  const plans = (incoming.preSearchPlans ?? []).reduce((list, plan) => mergePreSearchPlans(list, plan), current.preSearchPlans ?? []);
  const merged: ChatMessage = { ...base, presentation: 'reasoning' };
  if (runs.length > 0) merged.replyRuns = runs;
  if (subagents.length > 0) merged.subagents = subagents;
  if (retries.length > 0) merged.llmRetryHistory = retries;
  if (calls.length > 0) merged.a2aCalls = calls;
  if (plans.length > 0) merged.preSearchPlans = plans;
  if (runs.length > 0) merged.status = replyRunsDisplayStatus(runs);
  const keepTerminal = isTerminalStatus(current.status) && incoming.status === 'streaming' && !isPreSearchOnly(current);
  if (keepTerminal || isPreSearchOnly(incoming)) merged.status = current.status ?? 'sent';
  return merged;
}
