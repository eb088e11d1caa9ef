import type { PlanInteractionPayload } from './planSchemas';

/** Small valid payloads of each plan protocol, for tests and the review page. */
export function samplePlan(overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    protocol: 'plan@1',
    plan_id: 'plan-1',
    revision: 1,
    title: 'Reduce checkout latency',
    summary: 'Find the slow dependency and add a cache.',
    input_context: { protocol: 'plan-input-state@1', run_id: 'run-1', status: 'complete', required_question_ids: ['q1'], answered_question_ids: ['q1'], answers: [] },
    approval: { status: 'pending', actions: ['approve', 'reject', 'approve_for_1h'], protocol: 'plan-approval@1' },
    sections: [
      { id: 's1', title: 'Understand the traffic', items: [{ id: 'i1', text: 'Read the traces', status: 'completed' }, { id: 'i2', text: 'List slow calls', status: 'weird' }] },
    ],
    status: 'draft',
    run_status: 'awaiting_approval',
    assumptions: ['Traces are sampled', ' ', 3],
    run_id: 'run-1',
    seq: 4,
    ...overrides,
  };
}

export function sampleInputRequest(overrides: Record<string, unknown> = {}, question: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    protocol: 'plan-input@1',
    event_id: 'e1',
    run_id: 'run-1',
    seq: 1,
    created_at: '2026-01-01T00:00:00Z',
    request_id: 'req-1',
    questions: [
      {
        id: 'depth',
        header: 'Plan depth',
        question: 'How deep should the plan go?',
        allow_freeform: true,
        options: [
          { id: 'standard', label: 'Standard', description: 'A plan with checkpoints' },
          { id: 'light', label: 'Light', description: 'A short plan' },
          { id: 'execute_directly', label: 'Just do it', description: 'Skip planning' },
        ],
        recommended_option_id: 'standard',
        ...question,
      },
    ],
    ...overrides,
  };
}

export function sampleStep(overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    protocol: 'plan-step@1', event_id: 'e2', run_id: 'run-1', seq: 5, created_at: '2026-01-01T00:01:00Z', plan_id: 'plan-1', revision: 1,
    section_id: 's1', item_id: 'i1', step_index: 1, total_steps: 3, status: 'awaiting_confirmation', confirmation_required: true,
    allowed_actions: ['continue', 'cancel'], ...overrides,
  };
}

export function sampleInteraction(fields: unknown[], overrides: Record<string, unknown> = {}): PlanInteractionPayload | Record<string, unknown> {
  return {
    contract_version: 'plan_ui_actions.v1',
    plan_id: 'plan-1',
    plan_revision: 1,
    interaction_schema: { schema_id: 'schema-1', kind: 'questions', title: 'A few questions', fields, actions: [{ id: 'accept' }, { id: 'skip', label: 'Skip for now' }] },
    ...overrides,
  };
}
