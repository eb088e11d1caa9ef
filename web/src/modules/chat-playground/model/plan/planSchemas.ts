import { z } from 'zod';

import { filteredList, oneOf, optionalPositive, optionalText, positive, text, textList, uniqueById } from './planSchemaParts';

export const PLAN_ITEM_STATUSES = ['pending', 'in_progress', 'completed', 'blocked', 'skipped', 'cancelled'] as const;
export const PLAN_RUN_STATUSES = [
  'planning', 'awaiting_approval', 'awaiting_step_confirmation', 'executing', 'paused', 'revising',
  'completed', 'blocked', 'failed', 'cancelled', 'superseded',
] as const;
export const PLAN_RUNTIME_EVENT_TYPES = [
  'plan_update', 'plan_final', 'plan_approved', 'plan_rejected', 'plan_execution_progress', 'plan_blocked', 'plan_interrupted', 'plan_completed',
] as const;
export const PLAN_STEP_STATUSES = ['awaiting_confirmation', 'paused', 'in_progress', 'completed', 'blocked', 'skipped', 'cancelled'] as const;
export const PLAN_STEP_ACTIONS = ['continue', 'pause', 'skip', 'revise', 'resume', 'cancel'] as const;
export const PLAN_FIELD_TYPES = ['checkbox', 'single_select', 'multi_select', 'text_entry', 'text', 'number', 'confirmation'] as const;

const planRef = z.object({ plan_id: text, revision: positive });

export const planInputStateSchema = z
  .object({
    protocol: z.literal('plan-input-state@1'),
    run_id: text,
    status: z.enum(['collecting', 'complete']),
    required_question_ids: z.array(text).min(1),
    answered_question_ids: z.array(text),
    answers: z
      .array(
        z
          .object({ request_id: text, question_id: text, option_id: optionalText, text: optionalText })
          .refine((answer) => (answer.option_id === undefined) !== (answer.text === undefined)),
      )
      .default([]),
    decision_summary: optionalText,
  });

export const planSchema = z.object({
  protocol: z.literal('plan@1'),
  plan_id: text,
  revision: positive,
  title: text,
  summary: text,
  input_context: planInputStateSchema.refine((state) => state.status === 'complete' && state.answered_question_ids.length > 0),
  approval: z.object({
    status: z.preprocess((value) => (value === 'approved' || value === 'rejected' ? value : 'pending'), z.enum(['approved', 'rejected', 'pending'])),
    actions: filteredList(['approve', 'reject'] as const),
    reason: optionalText,
    protocol: z.literal('plan-approval@1').optional(),
  }),
  sections: z
    .array(
      z.object({
        id: text,
        title: text,
        items: z.array(z.object({ id: text, text, status: oneOf(PLAN_ITEM_STATUSES), message: optionalText })).min(1),
      }),
    )
    .min(1),
  status: z.preprocess((value) => (value === 'approved' || value === 'rejected' || value === 'superseded' ? value : 'draft'), z.enum(['approved', 'rejected', 'superseded', 'draft'])),
  run_status: oneOf(PLAN_RUN_STATUSES),
  assumptions: textList,
  verification: textList,
  run_id: optionalText,
  seq: optionalPositive,
  event_id: optionalText,
  created_at: optionalText,
  update_message: optionalText,
  supersedes: planRef.optional().catch(undefined),
  superseded_by: planRef.optional().catch(undefined),
});

export const planRuntimeEventSchema = z.object({
  event_type: z.enum(PLAN_RUNTIME_EVENT_TYPES),
  plan_id: optionalText,
  plan_revision: optionalPositive,
  plan_state: optionalText,
  title: optionalText,
  summary: optionalText,
  content: optionalText,
  status: optionalText,
  reason: optionalText,
  created_at: optionalText,
  approvalResolved: z.preprocess((value) => (value === true ? true : undefined), z.literal(true).optional()),
  steps: z.preprocess(
    (value) => (Array.isArray(value) ? value : []),
    z.array(z.object({ id: optionalText, title: optionalText, summary: optionalText, status: optionalText }).catch({})),
  ).transform((steps) => steps.filter((step) => step.id ?? step.title ?? step.summary)),
});

const freeInput = z.object({ enabled: z.boolean().optional().catch(undefined), label: optionalText, placeholder: optionalText }).optional().catch(undefined);

const fieldSchema = z.object({
  id: text,
  label: text,
  type: z.enum(PLAN_FIELD_TYPES),
  description: optionalText,
  placeholder: optionalText,
  required: z.boolean().optional().catch(undefined),
  value: z.union([z.string(), z.number(), z.boolean()]).optional().catch(undefined),
  options: z.preprocess(
    (value) => (Array.isArray(value) ? value : undefined),
    z.array(z.object({ id: text, label: text, description: optionalText, value: z.unknown().optional() }).nullable().catch(null)).optional(),
  ).transform((options) => (options ? uniqueById(options.filter((option) => option !== null)) : undefined)),
  custom_input: freeInput,
  comment_input: freeInput,
});

const DEFAULT_ACTION_LABELS: Readonly<Record<string, string>> = { accept: '确定', approve: '确定', interrupt: '中断', reject: '取消', revise: '修改' };

const actionSchema = z
  .object({
    id: text,
    label: optionalText,
    style: oneOf(['primary', 'secondary', 'danger'] as const),
    accepts_text: z.boolean().optional().catch(undefined),
    plan_action: oneOf(['approve', 'reject', 'revise', 'interrupt'] as const),
  })
  .transform((action) => ({ ...action, label: action.label ?? DEFAULT_ACTION_LABELS[action.id] ?? action.id }));

/** A non-empty list of valid entries: invalid entries and repeated ids are dropped first. */
function lenientList<T extends z.ZodType<{ id: string }>>(entry: T) {
  return z
    .array(entry.nullable().catch(null))
    .transform((list) => uniqueById(list.filter((item): item is z.output<T> => item !== null)))
    .refine((list) => list.length > 0);
}

export const planInteractionSchema = z.object({
  contract_version: z.literal('plan_ui_actions.v1').optional(),
  plan_id: text,
  plan_revision: positive,
  plan_state: optionalText,
  created_at: optionalText,
  interaction_schema: z.object({
    schema_id: text,
    kind: text,
    title: text,
    description: optionalText,
    fields: lenientList(fieldSchema),
    actions: lenientList(actionSchema),
  }),
});

export const planInputRequestSchema = z.object({
  protocol: z.literal('plan-input@1'),
  event_id: text,
  run_id: text,
  seq: positive,
  created_at: text,
  request_id: text,
  plan_id: optionalText,
  revision: optionalPositive,
  questions: z
    .array(
      z
        .object({
          id: text,
          header: text,
          question: text,
          allow_freeform: z.literal(true),
          options: z.array(z.object({ id: text, label: text, description: text })).min(2).max(3),
          recommended_option_id: optionalText,
        })
        .refine((question) => question.recommended_option_id === undefined || question.options.some((option) => option.id === question.recommended_option_id)),
    )
    .length(1),
});

export const planStepSchema = z.object({
  protocol: z.literal('plan-step@1'),
  event_id: text,
  run_id: text,
  seq: positive,
  created_at: text,
  plan_id: text,
  revision: positive,
  section_id: text,
  item_id: text,
  step_index: positive,
  total_steps: positive,
  status: z.enum(PLAN_STEP_STATUSES),
  confirmation_required: z.boolean(),
  allowed_actions: filteredList(PLAN_STEP_ACTIONS),
  message: optionalText,
  text: optionalText,
  title: optionalText,
});

export type PlanPayload = z.infer<typeof planSchema>;
export type PlanRuntimeEventPayload = z.infer<typeof planRuntimeEventSchema>;
export type PlanInteractionPayload = z.infer<typeof planInteractionSchema>;
export type PlanInteractionFieldPayload = z.infer<typeof fieldSchema>;
export type PlanInteractionActionPayload = z.infer<typeof actionSchema>;
export type PlanInputRequestPayload = z.infer<typeof planInputRequestSchema>;
export type PlanInputStatePayload = z.infer<typeof planInputStateSchema>;
export type PlanStepPayload = z.infer<typeof planStepSchema>;
export type PlanInputAnswer = { question_id: string; option_id: string } | { question_id: string; text: string };

/** Reads a payload with a schema; anything that does not pass is absent. */
export function readPlanPayload<T>(schema: z.ZodType<T>, value: unknown): T | undefined {
  const parsed = schema.safeParse(value);
  return parsed.success ? parsed.data : undefined;
}

