import { useMemo, useState } from 'react';

import {
  planApprovalMessage,
  planInteractionMessage,
  planStepActionMessage,
  sendActionMessage,
  toolApprovalMessage,
  type ActionMessageBody,
  type ToolApprovalAction,
} from '../../../../../chat';
import { useLocale } from '../../../../../i18n';
import { planInputResponseOf } from '../../../model/plan/planActionRules';
import type { ChatCardsContextValue } from '../ChatCardsContext';

type States = Record<string, string | undefined>;

/** The card handlers of a live session: each answer goes out as the engine's action message. */
export function useLiveActions(sessionUuid: string): ChatCardsContextValue {
  const { t } = useLocale('chat');
  const [approvals, setApprovals] = useState<Record<string, ToolApprovalAction | undefined>>({});
  const [planStates, setPlanStates] = useState<{ approval: States; interaction: States; input: States; step: States }>({ approval: {}, interaction: {}, input: {}, step: {} });
  return useMemo(() => {
    const send = (body: ActionMessageBody, clear: () => void) => {
      void sendActionMessage(sessionUuid, body).then(clear, clear);
    };
    const mark = (group: keyof typeof planStates, key: string, value: string | undefined) =>
      setPlanStates((current) => ({ ...current, [group]: { ...current[group], [key]: value } }));
    return {
      currentAuthorId: 'user:loopback-user',
      approvalActionStates: approvals,
      onApprovalAction: (approvalId, action) => {
        if (approvals[approvalId]) return;
        setApprovals((current) => ({ ...current, [approvalId]: action }));
        send(toolApprovalMessage(approvalId, action), () => setApprovals((current) => ({ ...current, [approvalId]: undefined })));
      },
      plan: {
        planDraftScopeKey: sessionUuid,
        planApprovalActionStates: planStates.approval,
        planInteractionActionStates: planStates.interaction,
        planInputActionStates: planStates.input,
        planStepActionStates: planStates.step,
        onPlanApprovalAction: (planId, revision, action, text) => {
          const key = `${planId}:${revision}`;
          mark('approval', key, action);
          send(planApprovalMessage({ action, planId, planRevision: revision, ...(text ? { comment: text } : {}) }, t), () => mark('approval', key, undefined));
        },
        onPlanInteractionAction: (interaction, action, answers) => {
          const key = `${interaction.plan_id}:${interaction.interaction_schema.schema_id}`;
          mark('interaction', key, action.id);
          send(
            planInteractionMessage({ action: { id: action.id, label: action.label }, schemaId: interaction.interaction_schema.schema_id, values: answers, planId: interaction.plan_id, planRevision: interaction.plan_revision }),
            () => mark('interaction', key, undefined),
          );
        },
        onPlanInputResponse: (requestId, answers, position) => {
          mark('input', requestId, 'answer');
          send(
            planInputResponseOf(requestId, answers, position),
            () => mark('input', requestId, undefined),
          );
        },
        onPlanStepAction: (step, action) => {
          const key = [step.plan_id, step.revision, step.section_id, step.item_id].join(':');
          mark('step', key, action);
          send(
            planStepActionMessage({ action, itemId: step.item_id, planId: step.plan_id, revision: step.revision, runId: step.run_id, sectionId: step.section_id, stepSequence: step.seq }),
            () => mark('step', key, undefined),
          );
        },
      },
    } satisfies ChatCardsContextValue;
  }, [sessionUuid, approvals, planStates, t]);
}
