import { useMemo } from 'react';

import {
  derivePlanInteractionState,
  pendingPlanApproval,
  reconcilePlanRevisions,
  singleElementNode,
  visiblePlanMessages,
  type AgentRenderNode,
} from '../../../../../chat';
import { AgentRenderCard } from '../AgentRenderCard';
import { ChatCardsProvider } from '../ChatCardsContext';
import { ToolCallCard } from '../../tool-calls/ToolCallCard';
import { useLiveActions } from './useLiveActions';
import { useLiveSession } from './useLiveSession';

/** A loopback session as the chat shows it: calls, plan messages, and the live plan question or approval. */
export function LivePane({ sessionUuid }: { sessionUuid: string }) {
  const live = useLiveSession(sessionUuid);
  const actions = useLiveActions(sessionUuid);
  const { visible, overlay } = useMemo(() => {
    const reconciled = reconcilePlanRevisions(live.messages);
    const state = derivePlanInteractionState(reconciled);
    const pending = pendingPlanApproval(reconciled, state);
    const nodes: AgentRenderNode[] = [];
    if (state.active) nodes.push(singleElementNode('overlay_interaction', 'AgentPlanInteractionCard', { interaction: state.active }));
    if (pending) nodes.push(singleElementNode('overlay_approval', 'AgentPlanFinalCard', { plan: pending.event }));
    return { visible: visiblePlanMessages(reconciled), overlay: nodes };
  }, [live.messages]);
  return (
    <ChatCardsProvider value={actions}>
      <div className="cards-review__live" data-testid="live-pane">
        {live.toolCalls.map((node) => (
          <ToolCallCard key={node.toolCallId} node={node} isStreaming={false} isSweeping={false} />
        ))}
        {visible.map((message) =>
          message.content.nodes.map((node, index) =>
            node.type === 'agent_render' ? <AgentRenderCard key={`${message.id}-${index}`} node={node} /> : null,
          ),
        )}
        <div className="cards-review__overlay" data-testid="plan-overlay">
          {overlay.map((node) => (
            <AgentRenderCard key={node.spec.root} node={node} />
          ))}
        </div>
      </div>
    </ChatCardsProvider>
  );
}
