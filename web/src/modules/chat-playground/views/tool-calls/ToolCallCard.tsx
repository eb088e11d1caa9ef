import { ChevronDown, ChevronRight, Eye, EyeOff } from 'lucide-react';
import { useId, useState } from 'react';

import type { ToolCallNode } from '../../../../chat';
import { useLocale } from '../../../../i18n';
import { Button, cx } from '../../../../ui';
import { hasSensitiveLine } from '../../model/sensitive/maskSensitiveLines';
import { describeToolCall } from '../../model/tool-calls/describeToolCall';
import { toolDisplayStatus } from '../../model/tool-calls/toolActionKind';
import { toolCardLabel } from '../../model/tool-calls/toolCallPreview';
import { AgentConfigCard } from '../cards/AgentConfigCard';
import { ApprovalBlock } from './ApprovalBlock';
import { hasToolCallBody, ToolCallSections } from './ToolCallSections';
import { ToolStatusIcon } from './ToolStatusIcon';
import './toolCalls.css';

export interface ToolCallCardProps {
  node: ToolCallNode;
  isStreaming: boolean;
  isSweeping: boolean;
  /** Inside a group: no approval block. */
  compact?: boolean;
}

/** Whether a card masks some of its lines, so it offers the per-card "Show". */
function maskedInCard(node: ToolCallNode): boolean {
  return [node.command, node.output, node.title].some((text) => text !== undefined && hasSensitiveLine(text));
}

/** One tool call of a message: status, label and detail; opened, its command and output. */
export function ToolCallCard({ node, isStreaming, isSweeping, compact = false }: ToolCallCardProps) {
  const { t } = useLocale('chat');
  const [open, setOpen] = useState(false);
  const [revealed, setRevealed] = useState(false);
  const bodyId = useId();
  const status = toolDisplayStatus(node);
  const isConfig = node.agentConfig !== undefined && node.status !== 'repair_required';
  const approvalPending = node.approval?.state === 'pending';
  const { label, detail } = describeToolCall(node, t);
  const shownLabel = !node.title.trim() && !node.command?.trim() && !node.toolName ? t('reasoningStepKindTool') : label;
  const expandable = hasToolCallBody(node);
  const masked = maskedInCard(node);
  const shownDetail = detail && !revealed && hasSensitiveLine(detail) ? t('cards.sensitiveHidden') : detail;

  const summary = (
    <>
      <ToolStatusIcon status={status} />
      <span className={cx('chat-tool-call__label', isSweeping && status === 'active' && 'chat-tool-call__label--sweeping')}>{shownLabel}</span>
      {shownDetail ? <span className="chat-tool-call__detail">{shownDetail}</span> : null}
    </>
  );

  return (
    <div
      className={cx(
        'collaboration-chat-panel__rich-tool-call',
        `collaboration-chat-panel__rich-tool-call--${node.status}`,
        isConfig && 'collaboration-chat-panel__rich-tool-call--agent-config',
        approvalPending && 'collaboration-chat-panel__rich-tool-call--approval-pending',
        compact && 'collaboration-chat-panel__rich-tool-call--compact',
      )}
      data-tool-call-id={node.toolCallId}
    >
      {isConfig && node.agentConfig ? (
        <AgentConfigCard snapshot={node.agentConfig} status={node.status} approval={node.approval} />
      ) : (
        <>
          <div className="chat-tool-call__summary-row">
            {expandable ? (
              <button
                type="button"
                className="chat-tool-call__summary chat-tool-call__summary--toggle"
                aria-expanded={open}
                aria-controls={bodyId}
                title={open ? toolCardLabel('toolCallOutputCollapse', t) : toolCardLabel('toolCallOutputExpand', t)}
                onClick={() => setOpen((value) => !value)}
              >
                {summary}
                {open ? <ChevronDown className="chat-tool-call__chevron" aria-hidden="true" /> : <ChevronRight className="chat-tool-call__chevron" aria-hidden="true" />}
              </button>
            ) : (
              <div className="chat-tool-call__summary">{summary}</div>
            )}
            {masked ? (
              <Button variant="ghost" size="sm" aria-pressed={revealed} onClick={() => setRevealed((value) => !value)}>
                {revealed ? <EyeOff aria-hidden="true" /> : <Eye aria-hidden="true" />}
                {revealed ? t('cards.sensitiveHide') : t('cards.sensitiveShow')}
              </Button>
            ) : null}
          </div>
          {open && expandable ? (
            <div id={bodyId}>
              <ToolCallSections node={node} isStreaming={isStreaming} revealed={revealed} t={t} />
            </div>
          ) : null}
        </>
      )}
      {!compact && node.approval && node.status !== 'repair_required' ? <ApprovalBlock node={node} t={t} /> : null}
    </div>
  );
}
