import { describe, expect, it } from 'vitest';

import {
  answerPlanDemoInput,
  decidePlanDemo,
  planDemoDocument,
  revealPlanDemo,
  singleElementNode,
  startPlanDemo,
  type AgentRenderNode,
  type PlanDemoState,
} from '../../../../chat';
import { samplePlan } from '../../model/plan/planFixtures';
import { isRenderableCardSpec, readCardSpec } from './readCardSpec';

const spec = (type: string, props: Record<string, unknown>) => singleElementNode('root', type, props).spec;

describe('readCardSpec', () => {
  it.each([
    ['not an object', 'spec', undefined, false],
    ['no elements', { root: 'r' }, undefined, false],
    ['root without props', { root: 'r', elements: { r: { type: 'AgentPlanCard' } } }, undefined, false],
    ['an unknown card', spec('AgentCanvas', {}), undefined, false],
    ['an invisible card', { root: 'r', elements: { r: { type: 'AgentPlanCard', props: {}, visible: false } } }, 'hidden', true],
    ['a card with a bad payload', spec('AgentPlanCard', { plan: samplePlan({ sections: [] }) }), undefined, true],
    ['a plan card', spec('AgentPlanCard', { plan: samplePlan() }), 'AgentPlanCard', true],
    ['a result card', spec('AgentRuntimeResultCard', { result: { contract_version: 'agent_runtime_result.v1', message_uuid: 'm', data: {} }, canContinueFromStream: 'yes' }), 'AgentRuntimeResultCard', true],
  ])('%s', (_name, value, type, renderable) => {
    expect(readCardSpec(value)?.type).toBe(type);
    expect(isRenderableCardSpec(value)).toBe(renderable);
  });

  it('reads every card of the plan demonstration', () => {
    const t = (key: string) => key;
    let state: PlanDemoState = startPlanDemo(0);
    const states = [state];
    state = answerPlanDemoInput(state, [{ question_id: 'planning_depth', option_id: 'standard_plan' }]);
    state = answerPlanDemoInput(state, [{ question_id: 'app_category', option_id: 'ai_app' }]);
    states.push(state, revealPlanDemo(revealPlanDemo(state)), decidePlanDemo(revealPlanDemo(revealPlanDemo(state)), 'approve'));
    for (const each of states) {
      for (const node of planDemoDocument(each, t).nodes) {
        const { spec: cardSpec } = node as AgentRenderNode;
        expect(readCardSpec(cardSpec)?.type).toBe(cardSpec.elements[cardSpec.root]?.type);
      }
    }
  });
});
