import { memo, useMemo } from 'react';

import { flattenUnsupportedRenderNodes, type ContentDocument, type MentionEntity, type ToolApprovalAction } from '../../../../chat';
import { entitiesPerNode, nodePlainText } from '../../model/entity-offsets';
import type { MentionParticipant } from '../../model/inline-mentions';
import { sweepingToolCall } from '../../model/reasoning-groups';
import { ChatCardsProvider, useChatCards } from '../cards/ChatCardsContext';
import { RejectedReportSignal, ReportPlacement } from '../report/ReportPlacement';
import { DocumentErrorBoundary } from './DocumentErrorBoundary';
import { DocumentNodeView } from './DocumentNodeView';
import { MentionParticipantsProvider } from './MentionParticipantsContext';
import { ReasoningDocument } from './ReasoningDocument';

import './document.css';

export interface ContentDocumentViewProps {
  document: ContentDocument;
  /** Message uuid, else id: names the report in monitoring and the thinking blocks' remembered state. */
  reportMessageId?: string;
  approvalActionStates?: Readonly<Record<string, ToolApprovalAction | undefined>>;
  onApprovalAction?: (approvalId: string, action: ToolApprovalAction) => void;
  density?: 'default' | 'reasoning';
  isStreaming?: boolean;
  mentionEntities?: readonly MentionEntity[];
  participants?: readonly MentionParticipant[];
  preserveProcessOrder?: boolean;
  animateProcess?: boolean;
}

const NO_ENTITIES: readonly MentionEntity[] = [];

function DocumentBody({
  document,
  reportMessageId,
  density = 'default',
  isStreaming = false,
  mentionEntities = NO_ENTITIES,
  preserveProcessOrder = false,
  animateProcess,
}: ContentDocumentViewProps) {
  const ready = useMemo(() => flattenUnsupportedRenderNodes(document), [document]);
  const entities = useMemo(() => entitiesPerNode(ready.nodes, mentionEntities), [ready, mentionEntities]);
  const animate = animateProcess ?? isStreaming;
  const sweeper = useMemo(() => sweepingToolCall(ready.nodes, isStreaming, animate), [ready, isStreaming, animate]);
  const blockPrefix = reportMessageId ?? 'chat-document';

  const onlyNode = ready.nodes.length === 1 ? ready.nodes[0] : undefined;
  if (onlyNode?.type === 'openui_report') return <ReportPlacement node={onlyNode} messageId={reportMessageId} />;

  if (density === 'reasoning') {
    return (
      <ReasoningDocument
        nodes={ready.nodes}
        entities={entities}
        isStreaming={isStreaming}
        animate={animate}
        preserveOrder={preserveProcessOrder}
        blockPrefix={blockPrefix}
      />
    );
  }
  return (
    <>
      {ready.reportEnvelopeRejected ? <RejectedReportSignal messageId={reportMessageId} /> : null}
      {ready.nodes.map((node, index) => (
        <DocumentNodeView
          key={`chat-node-${index}`}
          node={node}
          isStreaming={isStreaming}
          blockId={`${blockPrefix}:${index}`}
          isLast={index === ready.nodes.length - 1}
          sweeping={node === sweeper}
          entities={entities[index] ?? NO_ENTITIES}
        />
      ))}
    </>
  );
}

/** The body of one chat message: every node type, mentions, streamed Markdown, agent cards and a lone report. */
export const ContentDocumentView = memo(function ContentDocumentView(props: ContentDocumentViewProps) {
  const outer = useChatCards();
  const { approvalActionStates, onApprovalAction, participants } = props;
  const cards = useMemo(
    () => (approvalActionStates || onApprovalAction ? { ...outer, approvalActionStates: approvalActionStates ?? outer.approvalActionStates, onApprovalAction: onApprovalAction ?? outer.onApprovalAction } : outer),
    [outer, approvalActionStates, onApprovalAction],
  );
  const plainText = () => props.document.nodes.map(nodePlainText).join('\n');
  const body = (
    <div className="collaboration-chat-panel__document">
      <DocumentErrorBoundary plainText={plainText}>
        <DocumentBody {...props} />
      </DocumentErrorBoundary>
    </div>
  );
  const withCards = cards === outer ? body : <ChatCardsProvider value={cards}>{body}</ChatCardsProvider>;
  return participants ? <MentionParticipantsProvider participants={participants}>{withCards}</MentionParticipantsProvider> : withCards;
});
