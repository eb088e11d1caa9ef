import { ChevronDown, ChevronRight } from 'lucide-react';
import { useId, useState } from 'react';

import type { ApprovalActorInfo, ToolApproval, ToolApprovalState, ToolCallNode } from '../../../../chat';
import { Button } from '../../../../ui';
import { mayActOnApproval, offeredApprovalActions } from '../../model/tool-calls/approvalOffer';
import type { CardTranslate } from '../../model/tool-calls/describeToolCall';
import { useChatCards } from '../cards/ChatCardsContext';

const STATE_KEYS: Readonly<Record<ToolApprovalState, string>> = {
  pending: 'approvalStatePending',
  approved: 'approvalStateApproved',
  approved_for_1h: 'approvalStateApprovedFor1h',
  rejected: 'approvalStateRejected',
  expired: 'approvalStateExpired',
  canceled: 'approvalStateCanceled',
  incomplete: 'approvalStateIncomplete',
};

function useIdentityName() {
  const { resolveIdentityName } = useChatCards();
  return (id: string | undefined, info: ApprovalActorInfo | undefined): string | undefined => {
    const authorId = id ?? (info ? `${info.kind}:${info.uuid}` : undefined);
    const resolved = authorId ? resolveIdentityName?.(authorId, info?.name ? { name: info.name, uuid: info.uuid, kind: info.kind } : undefined) : undefined;
    return resolved?.trim() || info?.name?.trim() || undefined;
  };
}

function reasonOf(approval: ToolApproval, t: CardTranslate): string | undefined {
  if (approval.scopeKind === 'browser_full_control') return t('browserSessionApprovalReason');
  return approval.reason?.trim() || undefined;
}

/** The approval of a tool call: its state, who asked and who answered, and the buttons while it waits. */
export function ApprovalBlock({ node, t }: { node: ToolCallNode; t: CardTranslate }) {
  const { approvalActionStates, onApprovalAction, currentAuthorId } = useChatCards();
  const [open, setOpen] = useState(false);
  const detailsId = useId();
  const nameOf = useIdentityName();
  const approval = node.approval;
  if (!approval) return null;
  const pending = approval.state === 'pending';
  const resolver = approval.resolvedBy || approval.resolvedByInfo ? (nameOf(approval.resolvedBy, approval.resolvedByInfo) ?? t('identityUserName')) : undefined;
  const requester = nameOf(approval.requestedBy, approval.requestedByInfo) ?? t('identityAgentName');
  const reason = reasonOf(approval, t);
  const canAct = mayActOnApproval(node, currentAuthorId, onApprovalAction !== undefined);
  const submitting = approval.approvalId ? approvalActionStates?.[approval.approvalId] : undefined;

  return (
    <div className={`collaboration-chat-panel__rich-tool-call-approval collaboration-chat-panel__rich-tool-call-approval--${approval.state}`}>
      <div className="chat-approval__header">
        <span className="chat-approval__section">{t('approvalSectionLabel')}</span>
        <span className={`chat-approval__state chat-approval__state--${approval.state}`}>{t(STATE_KEYS[approval.state])}</span>
        {resolver ? (
          <span className="chat-approval__resolver">
            {t('approvalResolvedByLabel')}: {resolver}
          </span>
        ) : null}
        <Button
          variant="ghost"
          size="sm"
          iconOnly
          aria-expanded={open}
          aria-controls={detailsId}
          aria-label={t('approvalDetailsToggle')}
          title={t('approvalDetailsToggle')}
          onClick={() => setOpen((value) => !value)}
        >
          {open ? <ChevronDown aria-hidden="true" /> : <ChevronRight aria-hidden="true" />}
        </Button>
      </div>
      {reason && (pending || open) ? <p className="chat-approval__reason">{reason}</p> : null}
      {open ? (
        <dl className="chat-approval__details" id={detailsId}>
          <dt>{t('approvalRequestedByLabel')}</dt>
          <dd>{requester}</dd>
          {approval.autoApproveTtlSeconds !== undefined ? (
            <>
              <dt>{t('approvalAutoApproveForLabel')}</dt>
              <dd>{t('approvalAutoApproveForValue', { count: approval.autoApproveTtlSeconds })}</dd>
            </>
          ) : null}
        </dl>
      ) : null}
      {open && approval.state === 'incomplete' ? (
        <p className="chat-approval__warning" role="note">
          {t('approvalIncompleteWarning')}
        </p>
      ) : null}
      {canAct && approval.approvalId ? (
        <div className="chat-approval__actions">
          {offeredApprovalActions(node).map((action) => (
            <Button
              key={action}
              variant={action === 'approve' ? 'primary' : 'secondary'}
              size="sm"
              className={action === 'reject' ? 'chat-button--danger' : undefined}
              disabled={submitting !== undefined}
              onClick={() => onApprovalAction?.(approval.approvalId as string, action)}
            >
              {submitting === action ? t('approvalActionSubmitting') : action === 'approve' ? t('approvalActionApprove') : t('approvalActionReject')}
            </Button>
          ))}
        </div>
      ) : null}
    </div>
  );
}
