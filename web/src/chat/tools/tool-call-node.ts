import { mergeAgentConfigSnapshots, type AgentConfigSnapshot } from './agent-config';
import type { OutputSource, ToolApproval, ToolCall } from './tool-call';

export type ToolCallNodeStatus = 'active' | 'completed' | 'repair_required' | 'pending' | 'cancelled' | 'failed';

export interface ToolCallNode {
  type: 'tool_call';
  toolCallId: string;
  toolName?: string;
  title: string;
  status: ToolCallNodeStatus;
  command?: string;
  output?: string;
  repairDiagnosticIsPreview?: boolean;
  approval?: ToolApproval;
  agentConfig?: AgentConfigSnapshot;
  outputSource?: OutputSource;
  commentary?: string;
  progressFeedback?: string;
  toolCallBatchId?: string;
  toolCallBatchCount?: number;
  toolCallBatchIndex?: number;
}

const TITLE_LIMIT = 72;

function titleOf(candidates: (string | undefined)[]): string {
  for (const candidate of candidates) {
    const text = candidate?.replace(/\s+/g, ' ').trim();
    if (!text) continue;
    return text.length > TITLE_LIMIT ? `${text.slice(0, 69).trimEnd()}...` : text;
  }
  return '';
}

function nodeStatus(status: ToolCall['status']): ToolCallNodeStatus {
  switch (status) {
    case 'running':
      return 'active';
    case 'completed':
    case 'repair_required':
      return status;
    case 'waiting_approval':
    case 'approved':
      return 'pending';
    case 'canceled':
      return 'cancelled';
    default:
      return 'failed';
  }
}

function outputOf(call: ToolCall, command: string | undefined): string | undefined {
  if (call.status === 'repair_required') return call.content ?? call.outputPreview;
  if (call.status === 'running' || (call.approval && call.approval.state !== 'incomplete')) return undefined;
  if (call.content !== undefined && call.content !== command) return call.content;
  if (call.outputPreview !== undefined && call.outputPreview !== command) return call.outputPreview;
  return undefined;
}

export function toolCallToNode(call: ToolCall, fallbackName: string): ToolCallNode {
  const command = call.toolCallContent?.trim() || (call.status === 'running' ? call.content : undefined);
  const output = outputOf(call, command);
  const node: ToolCallNode = {
    type: 'tool_call',
    toolCallId: call.toolCallId,
    title: titleOf([call.toolCallContent, call.status === 'repair_required' ? undefined : call.content, call.toolName, fallbackName]),
    status: nodeStatus(call.status),
  };
  const toolName = call.toolName?.trim();
  if (toolName) node.toolName = toolName;
  if (command) node.command = command;
  if (output !== undefined) node.output = output;
  if (call.status === 'repair_required' && call.content === undefined && output !== undefined) node.repairDiagnosticIsPreview = true;
  if (call.approval) node.approval = call.approval;
  if (call.agentConfig) node.agentConfig = call.agentConfig;
  if (call.toolCallBatchId !== undefined) node.toolCallBatchId = call.toolCallBatchId;
  if (call.toolCallBatchCount !== undefined) node.toolCallBatchCount = call.toolCallBatchCount;
  if (call.toolCallBatchIndex !== undefined) node.toolCallBatchIndex = call.toolCallBatchIndex;
  if (call.outputSource) {
    node.outputSource = call.outputSource;
    if (call.commentary !== undefined) node.commentary = call.commentary;
    if (call.progressFeedback !== undefined) node.progressFeedback = call.progressFeedback;
  }
  return node;
}

function isApprovedState(approval: ToolApproval | undefined): boolean {
  return approval?.state === 'approved' || approval?.state === 'approved_for_1h';
}

/** Two versions of one tool call become one: approvals and settled states are never undone by a late copy. */
export function mergeToolCallNodes(existing: ToolCallNode, incoming: ToolCallNode): ToolCallNode {
  const merged: ToolCallNode = { ...existing, ...incoming };
  if (existing.status === 'repair_required' || incoming.status === 'repair_required') {
    const chosen = incoming.status === 'repair_required' ? incoming : existing;
    merged.status = 'repair_required';
    delete merged.approval;
    if (chosen.agentConfig) merged.agentConfig = chosen.agentConfig;
    else delete merged.agentConfig;
    const existingBetter =
      existing.status === 'repair_required' &&
      existing.output !== undefined &&
      !existing.repairDiagnosticIsPreview &&
      (chosen.output === undefined || chosen.repairDiagnosticIsPreview === true);
    const source = existingBetter ? existing : chosen;
    if (source.output !== undefined) merged.output = source.output;
    else delete merged.output;
    if (source.repairDiagnosticIsPreview) merged.repairDiagnosticIsPreview = true;
    else delete merged.repairDiagnosticIsPreview;
  } else {
    const keepExisting =
      existing.approval?.approvalId !== undefined &&
      (incoming.approval?.state === 'incomplete' || (incoming.approval?.state === 'pending' && existing.approval.state !== 'pending'));
    let approval = keepExisting ? existing.approval : (incoming.approval ?? existing.approval);
    if (approval && approval.approvalId === existing.approval?.approvalId && approval.scopeKind === undefined && existing.approval?.scopeKind !== undefined) {
      approval = { ...approval, scopeKind: existing.approval.scopeKind };
    }
    if (approval) merged.approval = approval;
    else delete merged.approval;
    const keepStatus =
      (existing.agentConfig !== undefined &&
        ['completed', 'failed', 'cancelled'].includes(existing.status) &&
        (incoming.status === 'pending' || incoming.status === 'active')) ||
      (incoming.status === 'pending' && isApprovedState(incoming.approval) && existing.status !== 'pending') ||
      (incoming.approval?.state === 'pending' && keepExisting);
    merged.status = keepStatus ? existing.status : incoming.status;
    const agentConfig = mergeAgentConfigSnapshots(existing.agentConfig, incoming.agentConfig);
    if (agentConfig) merged.agentConfig = agentConfig;
    const output = incoming.output ?? existing.output;
    if (output !== undefined) merged.output = output;
  }
  if (existing.outputSource) {
    merged.outputSource = existing.outputSource;
  }
  const commentary = incoming.commentary ?? existing.commentary;
  const feedback = incoming.progressFeedback ?? existing.progressFeedback;
  if (merged.outputSource && commentary !== undefined) merged.commentary = commentary;
  if (merged.outputSource && feedback !== undefined) merged.progressFeedback = feedback;
  merged.title = incoming.output !== undefined && existing.title ? existing.title : incoming.title || existing.title;
  return merged;
}

/** Key that tells a retried call from a new one: tool name and command (else title). */
export function toolCallDuplicateKey(node: ToolCallNode): string | undefined {
  const subject = node.command ?? (node.title || undefined);
  if (subject === undefined) return undefined;
  return `${(node.toolName ?? '').toLowerCase()}::${subject}`;
}
