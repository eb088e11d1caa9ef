import { describe, expect, it } from 'vitest';

import { sampleInputRequest, sampleInteraction, samplePlan, sampleStep } from './planFixtures';
import { initialInteractionDraft, interactionAnswers, isFieldIncomplete } from './planInteractionForm';
import { defaultActionLabelKey, runtimeEventStatus } from './planLabels';
import { planInputRequestSchema, planInputStateSchema, planInteractionSchema, planRuntimeEventSchema, planSchema, planStepSchema, readPlanPayload } from './planSchemas';

describe('plan@1', () => {
  it('reads a valid plan, filtering what it does not know', () => {
    const plan = readPlanPayload(planSchema, samplePlan());
    expect(plan?.approval.actions).toEqual(['approve', 'reject']);
    expect(plan?.sections[0]?.items.map((item) => item.status)).toEqual(['completed', undefined]);
    expect(plan?.assumptions).toEqual(['Traces are sampled']);
    expect(readPlanPayload(planSchema, samplePlan({ status: 'whatever' }))?.status).toBe('draft');
  });
  it.each([
    ['no input context', { input_context: undefined }],
    ['input still collecting', { input_context: { protocol: 'plan-input-state@1', run_id: 'r', status: 'collecting', required_question_ids: ['q'], answered_question_ids: ['q'] } }],
    ['nothing answered', { input_context: { protocol: 'plan-input-state@1', run_id: 'r', status: 'complete', required_question_ids: ['q'], answered_question_ids: [] } }],
    ['no sections', { sections: [] }],
    ['section without items', { sections: [{ id: 's', title: 'S', items: [] }] }],
    ['blank title', { title: '  ' }],
    ['revision 0', { revision: 0 }],
    ['wrong protocol', { protocol: 'plan@2' }],
  ])('refuses a plan with %s', (_name, overrides) => {
    expect(readPlanPayload(planSchema, samplePlan(overrides))).toBeUndefined();
  });
});

describe('plan-input@1', () => {
  it.each([
    ['a valid request', {}, {}, true],
    ['four options', {}, { options: [1, 2, 3, 4].map((n) => ({ id: `o${n}`, label: `O${n}`, description: 'd' })) }, false],
    ['one option', {}, { options: [{ id: 'o', label: 'O', description: 'd' }] }, false],
    ['an unknown recommended option', {}, { recommended_option_id: 'nope' }, false],
    ['freeform not allowed', {}, { allow_freeform: false }, false],
    ['two questions', { questions: [1, 2] }, {}, false],
    ['seq 0', { seq: 0 }, {}, false],
  ])('%s', (_name, overrides, question, valid) => {
    expect(readPlanPayload(planInputRequestSchema, sampleInputRequest(overrides, question)) !== undefined).toBe(valid);
  });
});

describe('plan-input-state@1 and plan-step@1', () => {
  const state = { protocol: 'plan-input-state@1', run_id: 'r', status: 'collecting', required_question_ids: ['q1', 'q2'], answered_question_ids: ['q1'] };
  it.each([
    [{ answers: [{ request_id: 'r1', question_id: 'q1', option_id: 'o' }] }, true],
    [{ answers: [{ request_id: 'r1', question_id: 'q1', option_id: 'o', text: 't' }] }, false],
    [{ answers: [{ request_id: 'r1', question_id: 'q1' }] }, false],
    [{ required_question_ids: [] }, false],
    [{ status: 'done' }, false],
  ])('input state %o', (overrides, valid) => {
    expect(readPlanPayload(planInputStateSchema, { ...state, ...overrides }) !== undefined).toBe(valid);
  });
  it('keeps only known step actions', () => {
    expect(readPlanPayload(planStepSchema, sampleStep({ allowed_actions: ['continue', 'explode', 'cancel'] }))?.allowed_actions).toEqual(['continue', 'cancel']);
    expect(readPlanPayload(planStepSchema, sampleStep({ confirmation_required: 'yes' }))).toBeUndefined();
  });
});

describe('runtime events', () => {
  it('reads events, steps and only a true approvalResolved', () => {
    const event = readPlanPayload(planRuntimeEventSchema, { event_type: 'plan_final', approvalResolved: 'true', steps: [{ id: 'a' }, {}, 'x', { title: ' T ' }] });
    expect(event?.approvalResolved).toBeUndefined();
    expect(event?.steps).toEqual([{ id: 'a' }, { title: 'T' }]);
    expect(readPlanPayload(planRuntimeEventSchema, { event_type: 'plan_exploded' })).toBeUndefined();
  });
  it.each([
    ['plan_final', undefined, 'awaiting_approval'],
    ['plan_execution_progress', undefined, 'executing'],
    ['plan_execution_progress', 'plan_completed', 'completed'],
    ['plan_interrupted', undefined, 'cancelled'],
  ] as const)('%s with terminal %s reads %s', (type, terminal, status) => {
    const event = readPlanPayload(planRuntimeEventSchema, { event_type: type, plan_id: 'P' });
    expect(event && runtimeEventStatus(event, terminal ? { P: terminal } : undefined)).toBe(status);
  });
});

describe('interactions', () => {
  const fields = [
    { id: 'pick', label: 'Pick', type: 'single_select', required: true, options: [{ id: 'a', label: 'A' }, { id: 'a', label: 'dup' }, { id: 'b' }] },
    { id: 'many', label: 'Many', type: 'multi_select', options: [{ id: 'x', label: 'X' }] },
    { id: 'ok', label: 'OK', type: 'checkbox', required: true },
    { id: 'n', label: 'N', type: 'number' },
    { id: 'pick', label: 'Again', type: 'text' },
    { id: 'bad', label: 'Bad', type: 'slider' },
  ];
  const interaction = readPlanPayload(planInteractionSchema, sampleInteraction(fields));

  it('drops repeated and unknown fields and options, and labels actions by default', () => {
    expect(interaction?.interaction_schema.fields.map((field) => field.id)).toEqual(['pick', 'many', 'ok', 'n']);
    expect(interaction?.interaction_schema.fields[0]?.options?.map((option) => option.id)).toEqual(['a']);
    expect(interaction?.interaction_schema.actions.map((action) => action.label)).toEqual(['确定', 'Skip for now']);
    expect(readPlanPayload(planInteractionSchema, sampleInteraction([{ id: 'x', label: 'X', type: 'slider' }]))).toBeUndefined();
  });

  it('judges completeness: an optional multi-select still needs a choice or text', () => {
    if (!interaction) throw new Error('fixture');
    const draft = initialInteractionDraft(interaction);
    const [pick, many, ok, n] = interaction.interaction_schema.fields;
    expect([pick, many, ok, n].map((field) => field && isFieldIncomplete(field, draft))).toEqual([true, true, true, false]);
    const answered = {
      ...draft,
      values: { ...draft.values, pick: 'a', ok: true, n: 'x' },
      fieldTextInputValues: { many: { comment: ' because ' } },
    };
    expect([pick, many, ok].map((field) => field && isFieldIncomplete(field, answered))).toEqual([false, false, false]);
    expect(interactionAnswers(interaction, answered)).toEqual({ pick: 'a', many: { comment_input: 'because' }, ok: true, n: null });
    expect(interactionAnswers(interaction, { ...answered, values: { ...answered.values, n: '42' }, fieldTextInputValues: { pick: { custom: 'c' } } })).toMatchObject({ pick: { custom_input: 'c' }, many: [], n: 42 });
  });

  it.each([
    ['确定', 'planDefaultAction.confirm'],
    [' 中断 ', 'planDefaultAction.interrupt'],
    ['取消', 'planDefaultAction.cancel'],
    ['修改', 'planDefaultAction.revise'],
    ['确定执行', undefined],
    ['OK', undefined],
  ])('label %s shows through %s', (label, key) => {
    expect(defaultActionLabelKey(label)).toBe(key);
  });
});
