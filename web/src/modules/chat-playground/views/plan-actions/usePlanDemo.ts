import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import {
  answerPlanDemoInput,
  decidePlanDemo,
  localUserMessage,
  makeClientId,
  PLAN_DEMO_REVEAL_DELAYS_MS,
  planDemoDocument,
  planDemoStepAction,
  revealPlanDemo,
  startPlanDemo,
  type ChatMessage,
  type ChatSendPayload,
  type PlanDemoState,
} from '../../../../chat';
import { useLocale } from '../../../../i18n';
import type { PlanCardsContextValue } from '../plan/planCardsContext';

const DEMO_AGENT = 'skill-code-master';

/**
 * The plan demonstration of the page without a session: a plan-mode question is answered by a local plan
 * whose cards are played from local state; nothing goes to the service.
 */
export function usePlanDemo(input: { enabled: boolean; currentAuthorId: string; mutate: (change: (messages: readonly ChatMessage[]) => readonly ChatMessage[]) => void }) {
  const { t } = useLocale('chat');
  const { enabled, currentAuthorId, mutate } = input;
  const [demo, setDemo] = useState<{ messageId: string; state: PlanDemoState } | undefined>();

  const take = useCallback(
    (payload: ChatSendPayload): boolean => {
      if (!enabled || payload.planMode !== 'plan') return false;
      const state = startPlanDemo(Date.now());
      const messageId = makeClientId('plan-demo');
      const answer: ChatMessage = { id: messageId, authorId: DEMO_AGENT, content: planDemoDocument(state, t), createdAt: new Date(), status: 'sent', presentation: 'summary' };
      mutate((messages) => [...messages, localUserMessage({ authorId: currentAuthorId, content: payload.content }), answer]);
      setDemo({ messageId, state });
      return true;
    },
    [enabled, currentAuthorId, mutate, t],
  );

  // Each new state of the demonstration redraws its message.
  const drawn = useRef<PlanDemoState | undefined>(undefined);
  useEffect(() => {
    if (!demo || drawn.current === demo.state) return;
    drawn.current = demo.state;
    const content = planDemoDocument(demo.state, t);
    mutate((messages) => messages.map((message) => (message.id === demo.messageId ? { ...message, content } : message)));
  }, [demo, mutate, t]);

  const phase = demo?.state.phase;
  useEffect(() => {
    if (phase !== 'collected' && phase !== 'planShown') return undefined;
    const [first, second] = PLAN_DEMO_REVEAL_DELAYS_MS;
    const timer = setTimeout(() => setDemo((current) => current && { ...current, state: revealPlanDemo(current.state) }), phase === 'collected' ? first : second - first);
    return () => clearTimeout(timer);
  }, [phase]);

  const cards = useMemo<PlanCardsContextValue | undefined>(() => {
    if (!demo) return undefined;
    const update = (change: (state: PlanDemoState) => PlanDemoState) => setDemo((current) => current && { ...current, state: change(current.state) });
    return {
      onPlanInputResponse: (_requestId, answers) => update((state) => answerPlanDemoInput(state, answers)),
      onPlanApprovalAction: (_planId, _revision, action, text) => update((state) => decidePlanDemo(state, action, text)),
      onPlanStepAction: (_step, action) => update((state) => planDemoStepAction(state, action)),
    };
  }, [demo]);
  return { take, cards };
}
