import type { ToolApprovalAction, ToolCallNode } from '../../../../chat';

/** The buttons a card may offer: never the one-hour approval, and approve/reject when the call lists nothing. */
export function offeredApprovalActions(node: Pick<ToolCallNode, 'approval'>): ToolApprovalAction[] {
  const approval = node.approval;
  if (!approval) return [];
  const listed = (approval.availableActions ?? []).filter((action) => action !== 'approve_for_1h');
  if (listed.length > 0) return [...new Set(listed)];
  if ((approval.availableActions ?? []).length === 0 && approval.state === 'pending' && approval.approvalId) return ['approve', 'reject'];
  return [];
}

/**
 * Whether the current user is shown the approval buttons. A configuration change may be approved only
 * by the user who asked for it, and only while the change can still be confirmed.
 */
export function mayActOnApproval(node: ToolCallNode, currentAuthorId: string | undefined, hasHandler: boolean): boolean {
  const approval = node.approval;
  if (!approval || approval.state !== 'pending' || !approval.approvalId || !hasHandler) return false;
  if (offeredApprovalActions(node).length === 0) return false;
  if (node.agentConfig) {
    const config = node.agentConfig;
    if (config.kind !== 'update' || !config.confirmable) return false;
    if (!currentAuthorId || config.actorId !== currentAuthorId || !currentAuthorId.startsWith('user:')) return false;
    if (node.status === 'failed' || node.status === 'cancelled' || node.status === 'completed') return false;
  }
  return true;
}
