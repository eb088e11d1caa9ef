import type { PlanInteractionDraft } from './planDrafts';
import type { PlanInteractionFieldPayload, PlanInteractionPayload } from './planSchemas';

type Field = PlanInteractionFieldPayload;

export function interactionDraftKey(scopeKey: string | undefined, interaction: PlanInteractionPayload): string {
  return [scopeKey ?? '', interaction.plan_id, interaction.interaction_schema.schema_id, interaction.plan_revision].join(':');
}

/** The draft a form starts from: each field's given value, read for its kind. */
export function initialInteractionDraft(interaction: PlanInteractionPayload): PlanInteractionDraft {
  const values: PlanInteractionDraft['values'] = {};
  for (const field of interaction.interaction_schema.fields) {
    if (field.type === 'checkbox') values[field.id] = field.value === true;
    else if (field.type === 'multi_select') values[field.id] = [];
    else values[field.id] = field.value === undefined ? '' : String(field.value);
  }
  return { values, fieldTextInputValues: {}, currentStepIndex: 0 };
}

export function isSelectField(field: Field): boolean {
  return field.type === 'single_select' || field.type === 'multi_select';
}

/** Which free-text inputs a select field offers: custom value by default, a comment when asked for. */
export function freeTextInputs(field: Field): { custom: boolean; comment: boolean } {
  if (!isSelectField(field)) return { custom: false, comment: false };
  const neither = field.custom_input === undefined && field.comment_input === undefined;
  return { custom: field.custom_input?.enabled === true || neither, comment: field.comment_input?.enabled === true };
}

function freeText(draft: PlanInteractionDraft, field: Field): { custom?: string; comment?: string } {
  const inputs = draft.fieldTextInputValues[field.id] ?? {};
  const custom = inputs.custom?.trim() ? inputs.custom.trim() : undefined;
  const comment = inputs.comment?.trim() ? inputs.comment.trim() : undefined;
  return { ...(custom ? { custom } : {}), ...(comment ? { comment } : {}) };
}

export function isFieldIncomplete(field: Field, draft: PlanInteractionDraft): boolean {
  const value = draft.values[field.id];
  const text = freeText(draft, field);
  const hasFree = text.custom !== undefined || text.comment !== undefined;
  switch (field.type) {
    case 'single_select':
      return !hasFree && field.required === true && (typeof value !== 'string' || value.trim() === '');
    case 'multi_select':
      return !hasFree && (!Array.isArray(value) || value.length === 0);
    case 'checkbox':
      return field.required === true && value !== true;
    case 'confirmation':
      return false;
    default:
      return field.required === true && (typeof value !== 'string' || value.trim() === '');
  }
}

/** The answers sent with an action, per field id. */
export function interactionAnswers(interaction: PlanInteractionPayload, draft: PlanInteractionDraft): Record<string, unknown> {
  const answers: Record<string, unknown> = {};
  for (const field of interaction.interaction_schema.fields) {
    const value = draft.values[field.id];
    const text = freeText(draft, field);
    if (isSelectField(field) && text.custom !== undefined) answers[field.id] = { custom_input: text.custom };
    else if (isSelectField(field) && text.comment !== undefined) answers[field.id] = { comment_input: text.comment };
    else if (field.type === 'single_select') answers[field.id] = typeof value === 'string' ? value : value === undefined ? null : String(value);
    else if (field.type === 'multi_select') answers[field.id] = Array.isArray(value) ? value : [];
    else if (field.type === 'number') {
      const number = typeof value === 'string' && value.trim() !== '' ? Number(value) : Number.NaN;
      answers[field.id] = Number.isFinite(number) ? number : null;
    } else answers[field.id] = value ?? null;
  }
  return answers;
}

export function clampStep(draft: PlanInteractionDraft, interaction: PlanInteractionPayload): number {
  const last = interaction.interaction_schema.fields.length - 1;
  return Math.max(0, Math.min(draft.currentStepIndex, last));
}
