import { describe, expect, it } from 'vitest';

import type { AgentRenderNode } from '../messages/content-document';
import { answerPlanDemoInput, decidePlanDemo, planDemoDocument, planDemoStepAction, revealPlanDemo, startPlanDemo, type PlanDemoState } from './plan-demo';

const t = (key: string) => key;
const roots = (state: PlanDemoState) =>
  planDemoDocument(state, t).nodes.map((node) => {
    const spec = (node as AgentRenderNode).spec;
    return spec.elements[spec.root]?.type;
  });
const props = (state: PlanDemoState, index: number) => {
  const spec = (planDemoDocument(state, t).nodes[index] as AgentRenderNode).spec;
  return spec.elements[spec.root]?.props ?? {};
};

describe('plan demonstration', () => {
  it('asks two questions, shows the plan, then walks its five steps', () => {
    let state = startPlanDemo(Date.UTC(2026, 0, 1));
    expect(roots(state)).toEqual(['AgentPlanInputCard']);
    expect(props(state, 0).request).toMatchObject({ run_id: `PlanDemoRun_${Date.UTC(2026, 0, 1)}`, event_id: 'PlanDemo_input_request_1', request_id: 'PlanDemoInput_planning_depth' });
    state = answerPlanDemoInput(state, [{ question_id: 'planning_depth', option_id: 'standard_plan' }]);
    expect(props(state, 0).request).toMatchObject({ request_id: 'PlanDemoInput_app_category' });
    state = answerPlanDemoInput(state, [{ question_id: 'app_category', text: 'A dock' }]);
    expect(roots(state)).toEqual(['AgentPlanInputStateCard']);
    expect(props(state, 0).inputState).toMatchObject({ status: 'complete', decision_summary: 'standard_plan / A dock' });
    state = revealPlanDemo(revealPlanDemo(state));
    expect(roots(state)).toEqual(['AgentPlanInputStateCard', 'AgentPlanCard', 'AgentPlanApprovalCard']);
    state = decidePlanDemo(state, 'approve');
    expect(roots(state)).toEqual(['AgentPlanInputStateCard', 'AgentPlanCard', 'AgentPlanStepCard']);
    expect(props(state, 2).step).toMatchObject({ step_index: 1, total_steps: 5, allowed_actions: ['continue', 'revise', 'cancel'], item_id: 'ConfirmGoal' });
    for (let step = 0; step < 5; step += 1) state = planDemoStepAction(state, 'continue');
    expect(state.phase).toBe('completed');
    expect(props(state, 1).plan).toMatchObject({ run_status: 'completed' });
  });

  it('blocks on any other step action and revises on rejection', () => {
    let state = revealPlanDemo(revealPlanDemo(answerPlanDemoInput(answerPlanDemoInput(startPlanDemo(0), [{ question_id: 'planning_depth', option_id: 'light_plan' }]), [{ question_id: 'app_category', option_id: 'ai_app' }])));
    const rejected = decidePlanDemo(state, 'reject', 'smaller please');
    expect(props(rejected, 1).plan).toMatchObject({ status: 'rejected', run_status: 'revising', update_message: 'smaller please' });
    state = planDemoStepAction(decidePlanDemo(state, 'approve'), 'cancel');
    expect(state.phase).toBe('blocked');
    expect(state.itemStatus.ConfirmGoal).toBe('blocked');
  });
});
