export interface PlanApprovalDraft {
  selectedAction: 'approve' | 'reject' | 'revise' | 'interrupt';
  comment: string;
}

export interface PlanInteractionDraft {
  values: Record<string, string | boolean | string[]>;
  fieldTextInputValues: Record<string, { custom?: string; comment?: string }>;
  currentStepIndex: number;
}
