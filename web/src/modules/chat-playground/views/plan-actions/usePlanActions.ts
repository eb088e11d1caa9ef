import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';

import {
  isStalePlanActionError,
  loadSessionDetail,
  planApprovalMessage,
  planInputResponseMessage,
  planInteractionKey,
  planInteractionMessage,
  planStepActionMessage,
  sendActionMessage,
  type ChatMessage,
  type ChatSessionDetail,
} from '../../../../chat';
import { loadSessionMessages } from '../../../../chat/history';
import { useLocale } from '../../../../i18n';
import { toast } from '../../../../ui';
import { appendMessages } from '../../model/list-merge/appendMessages';
import { isLocalOptimisticMessage } from '../../model/list-merge/message-keys';
import type { PlanApprovalDraft, PlanInteractionDraft } from '../../model/plan/planDrafts';
import { interactionKeys, markPlanApprovalResolved, mayDecidePlan, planApprovalKey } from '../../model/plan/planActionRules';
import { interactionDraftKey } from '../../model/plan/planInteractionForm';
import type { PlanCardsContextValue } from '../plan/planCardsContext';
import { planStepKey } from '../plan/PlanStepCard';
import { useApprovalActionState } from '../playground/ApprovalActionState';
import { usePlanState } from './usePlanState';

const HISTORY_MERGE = { collapseEquivalentCurrentAuthorMessages: true, collapseEquivalentProcessMessages: true, isEquivalentCurrentAuthorMessageCandidate: isLocalOptimisticMessage };
const OPEN_STEP_STATUSES: ReadonlySet<string> = new Set(['awaiting_confirmation', 'paused']);

type Records = Readonly<Record<string, string>>;

function without(records: Records, key: string): Records {
  if (!(key in records)) return records;
  const next = { ...records };
  delete next[key];
  return next;
}

function withPrefix(records: Records, prefix: string): Records {
  const shown: Record<string, string> = {};
  for (const [key, value] of Object.entries(records)) if (key.startsWith(prefix)) shown[key.slice(prefix.length)] = value;
  return shown;
}

/** Step keys whose card in the list has moved on from waiting, so their "Submitting..." may end. */
function settledStepKeys(messages: readonly ChatMessage[]): Set<string> {
  const settled = new Set<string>();
  for (const message of messages) {
    for (const node of message.content.nodes) {
      if (node.type !== 'agent_render') continue;
      const root = node.spec.elements[node.spec.root];
      const step = root?.type === 'AgentPlanStepCard' ? (root.props as { step?: Record<string, unknown> }).step : undefined;
      if (!step || typeof step.status !== 'string') continue;
      const key = [step.plan_id, step.revision, step.section_id, step.item_id].join(':');
      if (OPEN_STEP_STATUSES.has(step.status)) settled.delete(key);
      else settled.add(key);
    }
  }
  return settled;
}

export interface PlanActionsInput {
  workspaceUuid: string | undefined;
  sessionUuid: string;
  messages: readonly ChatMessage[];
  detail: ChatSessionDetail | undefined;
  /** Whether the user may act on plans here now; otherwise every handler is withheld. */
  canAct: boolean;
  mutate: (change: (messages: readonly ChatMessage[]) => readonly ChatMessage[]) => void;
  onDetail: (detail: ChatSessionDetail) => void;
}

/**
 * The plan decisions of one session: each goes out once as its action message, reads "Submitting..." while
 * in flight, and a plan that changed meanwhile is re-read before the user is told.
 */
export function usePlanActions(input: PlanActionsInput) {
  const { t } = useLocale('chat');
  const { workspaceUuid, sessionUuid: session, canAct, mutate, onDetail } = input;
  const shared = useApprovalActionState();
  const { pendingPlanApprovalRequestsRef, pendingPlanInteractionRequestsRef, setPlanApprovalActionStates, setPlanInteractionActionStates } = shared;
  const scope = `${workspaceUuid ?? ''}\u0000${session}`;
  const [dismissed, setDismissed] = useState<ReadonlySet<string>>(() => new Set());
  const [inputStates, setInputStates] = useState<Records>({});
  const [stepStates, setStepStates] = useState<Records>({});
  const [approvalDrafts, setApprovalDrafts] = useState<Readonly<Record<string, PlanApprovalDraft>>>({});
  const [interactionDrafts, setInteractionDrafts] = useState<Readonly<Record<string, PlanInteractionDraft>>>({});
  const plan = usePlanState({ scopeKey: scope, messages: input.messages, detail: input.detail, dismissedInputRequestIds: dismissed });
  // Replies that arrive after the user left this session do not touch the page.
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);
  const { markSubmitted, markInterrupted } = plan;
  const latest = useRef(plan);
  useLayoutEffect(() => {
    latest.current = plan;
  });

  const refreshPlan = useCallback(async () => {
    const [detail, page] = await Promise.all([
      loadSessionDetail(session, t, { showErrorToast: false, forceRefresh: true }).catch(() => undefined),
      loadSessionMessages({ sessionUuid: session, limit: 20, translate: t, forceRefresh: true }).catch(() => undefined),
    ]);
    if (!shown.current) return;
    if (page) {
      markSubmitted(page.submittedPlanInteractionKeys);
      mutate((messages) => appendMessages(messages, page.messages, HISTORY_MERGE));
    }
    if (detail) onDetail(detail);
  }, [session, t, mutate, onDetail, markSubmitted]);

  const fail = useCallback(
    async (error: unknown, conflictRefresh: boolean) => {
      if (conflictRefresh && isStalePlanActionError(error)) {
        await refreshPlan();
        if (shown.current) toast.error(t('chatPlan.planActionStateChanged'));
        return;
      }
      if (shown.current) toast.error(t('planActionError'));
    },
    [refreshPlan, t],
  );

  const onPlanApprovalAction = useCallback<NonNullable<PlanCardsContextValue['onPlanApprovalAction']>>(
    (planId, revision, action, text) => {
      const key = `${session}:${planApprovalKey(planId, revision)}`;
      const flight = `${workspaceUuid ?? ''}\u0000${key}`;
      const now = latest.current;
      if (!mayDecidePlan({ planId, revision, action, pending: now.pending, active: now.active, inFlight: pendingPlanApprovalRequestsRef.current.has(flight) })) return;
      pendingPlanApprovalRequestsRef.current.add(flight);
      setPlanApprovalActionStates((states) => ({ ...states, [key]: action }));
      const active = now.active;
      void sendActionMessage(session, planApprovalMessage({ action, planId, planRevision: revision, ...(text ? { comment: text } : {}) }, t), { showErrorToast: false })
        .then(
          () => {
            if (!shown.current) return;
            mutate((messages) => markPlanApprovalResolved(messages, planId, revision));
            if (action === 'interrupt') {
              markInterrupted(planId);
              if (active?.plan_id === planId) markSubmitted(interactionKeys(active));
            }
          },
          (error: unknown) => fail(error, true),
        )
        .finally(() => {
          pendingPlanApprovalRequestsRef.current.delete(flight);
          setPlanApprovalActionStates((states) => without(states, key));
        });
    },
    [session, workspaceUuid, pendingPlanApprovalRequestsRef, setPlanApprovalActionStates, t, mutate, markInterrupted, markSubmitted, fail],
  );

  const onPlanInteractionAction = useCallback<NonNullable<PlanCardsContextValue['onPlanInteractionAction']>>(
    (interaction, action, answers) => {
      const active = latest.current.active;
      const schemaId = interaction.interaction_schema.schema_id;
      const key = `${scope}\u0000${planInteractionKey(interaction.plan_id, schemaId)}`;
      const isActive = active !== undefined && active.plan_id === interaction.plan_id && active.plan_revision === interaction.plan_revision && active.interaction_schema.schema_id === schemaId;
      if (!isActive || pendingPlanInteractionRequestsRef.current.has(key)) return;
      pendingPlanInteractionRequestsRef.current.add(key);
      setPlanInteractionActionStates((states) => ({ ...states, [key]: action.id }));
      const message = planInteractionMessage({ action: { id: action.id, label: action.label }, schemaId, values: answers, planId: interaction.plan_id, planRevision: interaction.plan_revision });
      void sendActionMessage(session, message, { showErrorToast: false })
        .then(
          () => {
            if (shown.current) markSubmitted(interactionKeys(interaction));
          },
          (error: unknown) => fail(error, true),
        )
        .finally(() => {
          pendingPlanInteractionRequestsRef.current.delete(key);
          setPlanInteractionActionStates((states) => without(states, key));
        });
    },
    [scope, session, pendingPlanInteractionRequestsRef, setPlanInteractionActionStates, markSubmitted, fail],
  );

  const inputFlights = useRef(new Set<string>());
  const onPlanInputResponse = useCallback<NonNullable<PlanCardsContextValue['onPlanInputResponse']>>(
    (requestId, answers, position) => {
      if (inputFlights.current.has(requestId)) return;
      const first = answers[0];
      const label = first ? ('text' in first ? first.text : first.option_id) : requestId;
      inputFlights.current.add(requestId);
      setInputStates((states) => ({ ...states, [requestId]: label }));
      const message = planInputResponseMessage({
        requestId,
        answers: answers.map((answer) => ('text' in answer ? { questionId: answer.question_id, text: answer.text } : { questionId: answer.question_id, optionId: answer.option_id })),
        runId: position.runId,
        seq: position.seq,
        ...(position.planId ? { planId: position.planId } : {}),
        ...(position.revision !== undefined ? { revision: position.revision } : {}),
      });
      void sendActionMessage(session, message, { showErrorToast: false })
        .then(
          () => {
            if (shown.current) setDismissed((ids) => new Set([...ids, requestId]));
          },
          (error: unknown) => fail(error, false),
        )
        .finally(() => {
          inputFlights.current.delete(requestId);
          setInputStates((states) => without(states, requestId));
        });
    },
    [session, fail],
  );

  const stepFlights = useRef(new Set<string>());
  const onPlanStepAction = useCallback<NonNullable<PlanCardsContextValue['onPlanStepAction']>>(
    (step, action) => {
      const key = planStepKey(step);
      if (stepFlights.current.has(key)) return;
      stepFlights.current.add(key);
      setStepStates((states) => ({ ...states, [key]: action }));
      const message = planStepActionMessage({ action, itemId: step.item_id, planId: step.plan_id, revision: step.revision, runId: step.run_id, sectionId: step.section_id, stepSequence: step.seq });
      void sendActionMessage(session, message, { showErrorToast: false }).then(
        // The step reads "Submitting..." until its card moves on.
        () => stepFlights.current.delete(key),
        (error: unknown) => {
          stepFlights.current.delete(key);
          setStepStates((states) => without(states, key));
          return fail(error, false);
        },
      );
    },
    [session, fail],
  );

  const settledSteps = useMemo(() => settledStepKeys(input.messages), [input.messages]);
  const shownStepStates = useMemo(() => {
    const open = Object.entries(stepStates).filter(([key]) => !settledSteps.has(key));
    return open.length === Object.keys(stepStates).length ? stepStates : Object.fromEntries(open);
  }, [stepStates, settledSteps]);

  const approvalStates = useMemo(() => withPrefix(shared.planApprovalActionStates, `${session}:`), [shared.planApprovalActionStates, session]);
  const interactionStates = useMemo(() => withPrefix(shared.planInteractionActionStates, `${scope}\u0000`), [shared.planInteractionActionStates, scope]);
  const cards = useMemo<PlanCardsContextValue>(
    () => ({
      planDraftScopeKey: scope,
      planApprovalDrafts: approvalDrafts,
      planInteractionDrafts: interactionDrafts,
      planApprovalActionStates: approvalStates,
      planInteractionActionStates: interactionStates,
      planInputActionStates: inputStates,
      planStepActionStates: shownStepStates,
      terminalPlanStatusById: plan.terminal,
      onPlanApprovalDraftChange: (planId, draft) => setApprovalDrafts((drafts) => ({ ...drafts, [`${scope}:${planId}`]: draft })),
      onPlanInteractionDraftChange: (interaction, updater) =>
        setInteractionDrafts((drafts) => {
          const key = interactionDraftKey(scope, interaction);
          const current = drafts[key];
          return { ...drafts, [key]: updater(current as PlanInteractionDraft) };
        }),
      ...(canAct ? { onPlanApprovalAction, onPlanInteractionAction, onPlanInputResponse, onPlanStepAction } : {}),
    }),
    [scope, approvalDrafts, interactionDrafts, approvalStates, interactionStates, inputStates, shownStepStates, plan.terminal, canAct, onPlanApprovalAction, onPlanInteractionAction, onPlanInputResponse, onPlanStepAction],
  );
  return { cards, docked: plan.docked, listed: plan.listed, terminal: plan.terminal };
}
