import type { PlanApprovalDraft, PlanInteractionDraft } from '../../model/plan/planDrafts';
import type { PlanInteractionPayload, PlanInputAnswer, PlanStepPayload } from '../../model/plan/planSchemas';

export type PlanApprovalActionKind = 'approve' | 'reject' | 'revise' | 'interrupt';

/** The chat page's plan state and handlers, as the plan cards read them. */
export interface PlanCardsContextValue {
  planDraftScopeKey?: string;
  planApprovalDrafts?: Readonly<Record<string, PlanApprovalDraft | undefined>>;
  planInteractionDrafts?: Readonly<Record<string, PlanInteractionDraft | undefined>>;
  planApprovalActionStates?: Readonly<Record<string, string | undefined>>;
  planInteractionActionStates?: Readonly<Record<string, string | undefined>>;
  planInputActionStates?: Readonly<Record<string, string | undefined>>;
  planStepActionStates?: Readonly<Record<string, string | undefined>>;
  terminalPlanStatusById?: Readonly<Record<string, string | undefined>>;
  onPlanApprovalAction?: (planId: string, revision: number, action: PlanApprovalActionKind, text?: string, position?: { runId?: string; seq?: number }) => void;
  onPlanInteractionAction?: (interaction: PlanInteractionPayload, action: PlanInteractionPayload['interaction_schema']['actions'][number], answers: Record<string, unknown>) => void;
  onPlanInputResponse?: (requestId: string, answers: PlanInputAnswer[], position: { planId?: string; revision?: number; runId: string; seq: number }) => void;
  onPlanStepAction?: (step: PlanStepPayload, action: string) => void;
  onPlanApprovalDraftChange?: (planId: string, draft: PlanApprovalDraft) => void;
  onPlanInteractionDraftChange?: (interaction: PlanInteractionPayload, updater: (draft: PlanInteractionDraft) => PlanInteractionDraft) => void;
}
