import type { ChatMessage, ContentNode } from '../../../../chat';

function* toolApprovals(nodes: readonly ContentNode[]): Generator<{ approvalId: string; state: string }> {
  for (const node of nodes) {
    if (node.type === 'tool_call' && node.approval?.approvalId) yield { approvalId: node.approval.approvalId, state: node.approval.state };
  }
}

/**
 * Approvals whose submission the stream has answered: the tool call's approval is no longer
 * pending in any message. Their "Submitting..." state ends then, not when the send returns.
 */
export function resolvedApprovalIds(messages: readonly ChatMessage[], submitting: Readonly<Record<string, string>>): string[] {
  const wanted = new Set(Object.keys(submitting));
  if (wanted.size === 0) return [];
  const resolved = new Set<string>();
  for (const message of messages) {
    for (const approval of toolApprovals(message.content.nodes)) {
      if (wanted.has(approval.approvalId) && approval.state !== 'pending') resolved.add(approval.approvalId);
    }
  }
  return [...resolved];
}
