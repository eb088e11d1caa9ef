import type { ChatTranslate } from '../messages/chat-texts';
import { documentOf, type ContentDocument } from '../messages/content-document';
import { singleElementNode } from '../structured/render-spec';

// The chat page's plan demonstration: a plan-mode send without a session plays the whole plan flow
// locally (two questions, a plan to approve, then its steps) and never reaches the backend.

export const PLAN_DEMO_PLAN_ID = 'PlanDemo';

const QUESTIONS = [
  { id: 'planning_depth', options: ['standard_plan', 'light_plan', 'execute_directly'], recommended: 'standard_plan' },
  { id: 'app_category', options: ['efficiency_tool', 'ai_app', 'life_log'], recommended: 'efficiency_tool' },
] as const;

const SECTIONS = [
  { id: 'Understand', items: ['ConfirmGoal', 'FindBoundaries'] },
  { id: 'Implement', items: ['BuildDock', 'ReserveBackendContract'] },
  { id: 'Verify', items: ['CheckInteractions'] },
] as const;

const ALL_ITEMS = SECTIONS.flatMap((section) => section.items.map((item) => ({ sectionId: section.id, itemId: item })));

export type PlanDemoAnswer = { question_id: string; option_id: string } | { question_id: string; text: string };
export type PlanDemoItemStatus = 'pending' | 'in_progress' | 'completed' | 'blocked';

export interface PlanDemoState {
  runId: string;
  createdAt: string;
  seq: number;
  questionIndex: number;
  answers: PlanDemoAnswer[];
  /** input → collected → planShown → approvalShown → executing → completed | blocked | rejected */
  phase: 'input' | 'collected' | 'planShown' | 'approvalShown' | 'executing' | 'completed' | 'blocked' | 'rejected';
  itemStatus: Readonly<Record<string, PlanDemoItemStatus>>;
  stepIndex: number;
  rejection?: string;
}

export function startPlanDemo(now: number): PlanDemoState {
  return { runId: `PlanDemoRun_${now}`, createdAt: new Date(now).toISOString(), seq: 1, questionIndex: 0, answers: [], phase: 'input', itemStatus: {}, stepIndex: 0 };
}

/** Records the answer to the current question; after the last one the choices are complete. */
export function answerPlanDemoInput(state: PlanDemoState, answers: readonly PlanDemoAnswer[]): PlanDemoState {
  if (state.phase !== 'input') return state;
  const question = QUESTIONS[state.questionIndex];
  const answer = answers.find((candidate) => candidate.question_id === question?.id);
  if (!question || !answer) return state;
  const collected = [...state.answers.filter((earlier) => earlier.question_id !== question.id), answer];
  const last = state.questionIndex === QUESTIONS.length - 1;
  return { ...state, answers: collected, seq: state.seq + 1, questionIndex: last ? state.questionIndex : state.questionIndex + 1, phase: last ? 'collected' : 'input' };
}

/** The plan appears 180 ms after the choices, its approval question 40 ms later. */
export const PLAN_DEMO_REVEAL_DELAYS_MS = [180, 220] as const;

export function revealPlanDemo(state: PlanDemoState): PlanDemoState {
  if (state.phase === 'collected') return { ...state, phase: 'planShown' };
  if (state.phase === 'planShown') return { ...state, phase: 'approvalShown', seq: state.seq + 1 };
  return state;
}

export function decidePlanDemo(state: PlanDemoState, action: 'approve' | 'reject' | 'revise' | 'interrupt', text?: string): PlanDemoState {
  if (state.phase !== 'approvalShown') return state;
  if (action === 'approve') {
    const first = ALL_ITEMS[0] as (typeof ALL_ITEMS)[number];
    return { ...state, phase: 'executing', seq: state.seq + 1, stepIndex: 0, itemStatus: { [first.itemId]: 'in_progress' } };
  }
  return { ...state, phase: 'rejected', seq: state.seq + 1, ...(text ? { rejection: text } : {}) };
}

export function planDemoStepAction(state: PlanDemoState, action: string): PlanDemoState {
  if (state.phase !== 'executing') return state;
  const current = ALL_ITEMS[state.stepIndex];
  if (!current) return state;
  if (action !== 'continue') return { ...state, phase: 'blocked', seq: state.seq + 1, itemStatus: { ...state.itemStatus, [current.itemId]: 'blocked' } };
  const next = ALL_ITEMS[state.stepIndex + 1];
  const itemStatus: Record<string, PlanDemoItemStatus> = { ...state.itemStatus, [current.itemId]: 'completed' };
  if (!next) return { ...state, phase: 'completed', seq: state.seq + 1, itemStatus };
  itemStatus[next.itemId] = 'in_progress';
  return { ...state, stepIndex: state.stepIndex + 1, seq: state.seq + 1, itemStatus };
}

function inputRequest(state: PlanDemoState, t: ChatTranslate): Record<string, unknown> {
  const question = QUESTIONS[state.questionIndex] as (typeof QUESTIONS)[number];
  return {
    protocol: 'plan-input@1',
    event_id: `PlanDemo_input_request_${state.seq}`,
    run_id: state.runId,
    seq: state.seq,
    created_at: state.createdAt,
    request_id: `PlanDemoInput_${question.id}`,
    questions: [
      {
        id: question.id,
        header: t(`planDemo.${question.id}.header`),
        question: t(`planDemo.${question.id}.question`),
        allow_freeform: true,
        options: question.options.map((id) => ({ id, label: t(`planDemo.${question.id}.options.${id}.label`), description: t(`planDemo.${question.id}.options.${id}.description`) })),
        recommended_option_id: question.recommended,
      },
    ],
  };
}

function inputState(state: PlanDemoState, complete: boolean): Record<string, unknown> {
  return {
    protocol: 'plan-input-state@1',
    run_id: state.runId,
    status: complete ? 'complete' : 'collecting',
    required_question_ids: QUESTIONS.map((question) => question.id),
    answered_question_ids: state.answers.map((answer) => answer.question_id),
    answers: state.answers.map((answer) => ({ request_id: `PlanDemoInput_${answer.question_id}`, ...answer })),
    decision_summary: state.answers.map((answer) => ('text' in answer ? answer.text : answer.option_id)).join(' / '),
  };
}

function planPayload(state: PlanDemoState, t: ChatTranslate): Record<string, unknown> {
  const rejected = state.phase === 'rejected';
  const approved = state.phase === 'executing' || state.phase === 'completed' || state.phase === 'blocked';
  const runStatus = { input: 'planning', collected: 'planning', planShown: 'awaiting_approval', approvalShown: 'awaiting_approval', executing: 'executing', completed: 'completed', blocked: 'blocked', rejected: 'revising' }[state.phase];
  return {
    protocol: 'plan@1',
    plan_id: PLAN_DEMO_PLAN_ID,
    revision: 1,
    title: t('planDemo.plan.title'),
    summary: t('planDemo.plan.summary'),
    input_context: inputState(state, true),
    approval: { protocol: 'plan-approval@1', status: approved ? 'approved' : rejected ? 'rejected' : 'pending', actions: ['approve', 'reject'] },
    sections: SECTIONS.map((section) => ({
      id: section.id,
      title: t(`planDemo.sections.${section.id}`),
      items: section.items.map((item) => ({ id: item, text: t(`planDemo.items.${item}`), status: state.itemStatus[item] ?? 'pending' })),
    })),
    status: approved ? 'approved' : rejected ? 'rejected' : 'draft',
    run_status: runStatus,
    assumptions: [],
    verification: [],
    run_id: state.runId,
    seq: state.seq,
    ...(state.rejection ? { update_message: state.rejection } : {}),
  };
}

function stepPayload(state: PlanDemoState): Record<string, unknown> | undefined {
  const item = ALL_ITEMS[state.stepIndex];
  if (!item || state.phase !== 'executing') return undefined;
  return {
    protocol: 'plan-step@1',
    event_id: `PlanDemo_step_${state.seq}`,
    run_id: state.runId,
    seq: state.seq,
    created_at: state.createdAt,
    plan_id: PLAN_DEMO_PLAN_ID,
    revision: 1,
    section_id: item.sectionId,
    item_id: item.itemId,
    step_index: state.stepIndex + 1,
    total_steps: ALL_ITEMS.length,
    status: 'awaiting_confirmation',
    confirmation_required: true,
    allowed_actions: ['continue', 'revise', 'cancel'],
  };
}

/** What the demonstration message shows for a state. */
export function planDemoDocument(state: PlanDemoState, t: ChatTranslate): ContentDocument {
  if (state.phase === 'input') return documentOf(singleElementNode('agent_plan_input', 'AgentPlanInputCard', { request: inputRequest(state, t) }));
  const nodes = [singleElementNode('agent_plan_input_state', 'AgentPlanInputStateCard', { inputState: inputState(state, true) })];
  if (state.phase === 'collected') return documentOf(...nodes);
  nodes.push(singleElementNode('agent_plan', 'AgentPlanCard', { plan: planPayload(state, t) }));
  if (state.phase === 'approvalShown') nodes.push(singleElementNode('agent_plan_approval', 'AgentPlanApprovalCard', { plan: planPayload(state, t) }));
  const step = stepPayload(state);
  if (step) nodes.push(singleElementNode('agent_plan_step', 'AgentPlanStepCard', { step }));
  return documentOf(...nodes);
}
