import { useEffect, useState } from 'react';

import {
  applyPlanState,
  normalizeFormalMessage,
  normalizePlanEvent,
  normalizeRuntimeResult,
  normalizeToolCallEvent,
  planEventMessage,
  runtimeResultMessage,
  subscribeSessionStream,
  ToolCallCatalogue,
  type ChatMessage,
  type ToolCallNode,
} from '../../../../../chat';

export interface LiveSession {
  toolCalls: ToolCallNode[];
  messages: ChatMessage[];
}

/** A loopback session read through the engine's shared stream: tool calls, plan events and run results. */
export function useLiveSession(sessionUuid: string | undefined): LiveSession {
  const [live, setLive] = useState<LiveSession>({ toolCalls: [], messages: [] });
  useEffect(() => {
    if (!sessionUuid) return;
    const subscription = subscribeSessionStream(sessionUuid);
    const catalogue = new ToolCallCatalogue();
    const messages = new Map<string, ChatMessage>();
    let stopped = false;
    void (async () => {
      try {
        for await (const event of subscription) {
          if (stopped) break;
          const call = normalizeToolCallEvent(event);
          if (call) catalogue.apply(call);
          const plan = normalizePlanEvent(event);
          if (plan) {
            const known = messages.get(plan.messageUuid);
            messages.set(plan.messageUuid, known ? applyPlanState(known, plan) : planEventMessage(plan, 'agent:agent-loopback'));
          }
          const result = normalizeRuntimeResult(event);
          if (result) messages.set(result.messageUuid, runtimeResultMessage(result, { canContinueFromStream: true }));
          const formal = !call && !plan && !result ? normalizeFormalMessage(event) : undefined;
          const card = formal?.content.nodes.some((node) => node.type === 'agent_render') ? formal : undefined;
          if (card) messages.set(card.messageUuid ?? card.id, card);
          if (call || plan || result || card) setLive({ toolCalls: catalogue.nodes(), messages: [...messages.values()] });
        }
      } catch {
        // The stream ends with the page; a failed stream leaves what was read on screen.
      }
    })();
    return () => {
      stopped = true;
      void subscription.return?.();
    };
  }, [sessionUuid]);
  return live;
}
