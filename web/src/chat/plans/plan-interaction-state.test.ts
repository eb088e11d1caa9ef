import { describe, expect, it } from 'vitest';

import type { ChatMessage } from '../messages/chat-message';
import { singleElementNode } from '../structured/render-spec';
import { documentOf, emptyDocument } from '../messages/content-document';
import type { PlanInteraction, PlanRuntimeState } from '../structured/plan-events';
import type { ChatSessionPlan } from '../helpers/session-detail';
import {
  adoptCurrentPlan,
  closePlanInteractionByEvent,
  derivePlanInteractionState,
  emptyPlanInteractionState,
  isPlanItemAdmissible,
  markPlanInteractionsSubmitted,
  offerPlanInteraction,
  pendingPlanApproval,
  visiblePlanMessages,
} from './plan-interaction-state';
import { reconcilePlanRevisions } from './plan-revision-reconciliation';

const T = (minute: number) => Date.UTC(2026, 0, 1, 0, minute);
const iso = (minute: number) => new Date(T(minute)).toISOString();

function interaction(planId: string, revision: number, schemaId = 's1'): PlanInteraction {
  return {
    plan_id: planId,
    plan_revision: revision,
    interaction_schema: { schema_id: schemaId, kind: 'questions', title: 'Q', fields: [{ id: 'f', label: 'F', type: 'text' }], actions: [{ id: 'accept', label: '确定' }] },
  };
}

function interactionMessage(id: string, value: PlanInteraction, minute: number): ChatMessage {
  return { id, authorId: 'agent:a', createdAt: new Date(T(minute)), content: documentOf(singleElementNode('agent_plan_interaction', 'AgentPlanInteractionCard', { interaction: value })) };
}

function runtimeMessage(id: string, event: Partial<PlanRuntimeState> & { event_type: string }, minute: number, content = emptyDocument()): ChatMessage {
  return { id, authorId: 'agent:a', createdAt: new Date(T(minute)), content, planRuntime: { steps: [], ...event } };
}

const plan = (partial: Partial<ChatSessionPlan>): ChatSessionPlan => ({ id: 'P', enabled: true, revision: 1, state: 'planning', updatedAt: iso(10), ...partial });

describe('isPlanItemAdmissible', () => {
  it.each([
    ['no current plan', { planId: 'P', revision: 1, createdAt: T(1) }, 'interaction', undefined, true],
    ['plan disabled', { planId: 'P', revision: 1, createdAt: T(20) }, 'interaction', plan({ enabled: false }), false],
    ['plan completed', { planId: 'P', revision: 1, createdAt: T(20) }, 'interaction', plan({ state: 'plan_completed' }), false],
    ['current revision higher', { planId: 'P', revision: 1, createdAt: T(20) }, 'interaction', plan({ revision: 2 }), false],
    ['newer than the record', { planId: 'Q', revision: 1, createdAt: T(20) }, 'interaction', plan({}), true],
    ['older, other plan', { planId: 'Q', revision: 1, createdAt: T(5) }, 'interaction', plan({}), false],
    ['older, fitting state', { planId: 'P', revision: 1, createdAt: T(5) }, 'interaction', plan({ state: 'plan_rejected_or_revising' }), true],
    ['older, state fits approvals only', { planId: 'P', revision: 1, createdAt: T(5) }, 'interaction', plan({ state: 'final_plan_pending_approval' }), false],
    ['approval, fitting state', { planId: 'P', revision: 1, createdAt: T(5) }, 'approval', plan({ state: 'final_plan_pending_approval' }), true],
    ['record without time', { planId: 'P', revision: 1, createdAt: T(50) }, 'approval', plan({ updatedAt: undefined, state: 'planning' }), false],
  ] as const)('%s', (_name, item, kind, current, expected) => {
    expect(isPlanItemAdmissible(item, kind, current)).toBe(expected);
  });
});

describe('offering and closing interactions', () => {
  it('a plan_final of revision 2 closes an earlier revision-2 interaction but not a revision-3 one', () => {
    const r2 = offerPlanInteraction(emptyPlanInteractionState(), interaction('P', 2), T(1));
    expect(closePlanInteractionByEvent(r2, { event_type: 'plan_final', plan_id: 'P', plan_revision: 2 }, T(2)).active).toBeUndefined();
    const r3 = offerPlanInteraction(emptyPlanInteractionState(), interaction('P', 3), T(1));
    expect(closePlanInteractionByEvent(r3, { event_type: 'plan_final', plan_id: 'P', plan_revision: 2 }, T(2)).active?.plan_revision).toBe(3);
  });

  it('refuses what is submitted, closed, older or terminal', () => {
    const base = emptyPlanInteractionState();
    expect(offerPlanInteraction(markPlanInteractionsSubmitted(base, ['P:s1:1']), interaction('P', 1), T(1)).active).toBeUndefined();
    const closedBefore = closePlanInteractionByEvent(base, { event_type: 'plan_final', plan_id: 'P' }, T(5));
    expect(offerPlanInteraction(closedBefore, interaction('P', 1), T(5)).active).toBeUndefined();
    expect(offerPlanInteraction(closedBefore, interaction('P', 1), T(6)).active).toBeDefined();
    const closedRevision = closePlanInteractionByEvent(base, { event_type: 'plan_final', plan_id: 'P', plan_revision: 2 }, T(5));
    expect(offerPlanInteraction(closedRevision, interaction('P', 1), T(9)).active).toBeUndefined();
    expect(offerPlanInteraction(closedRevision, interaction('P', 2), T(4)).active).toBeUndefined();
    expect(offerPlanInteraction(closedRevision, interaction('P', 2), T(6)).active).toBeDefined();
    const latest = offerPlanInteraction(base, interaction('P', 3), T(1));
    expect(offerPlanInteraction(latest, interaction('P', 2), T(2)).active?.plan_revision).toBe(3);
    expect(offerPlanInteraction(latest, interaction('Q', 1), T(0)).active?.plan_id).toBe('P');
    const terminal = closePlanInteractionByEvent(latest, { event_type: 'plan_completed', plan_id: 'P' }, T(3));
    expect(terminal.active).toBeUndefined();
    expect(offerPlanInteraction(terminal, interaction('P', 4), T(9)).active).toBeUndefined();
  });

  it('marking a key submitted clears the live interaction', () => {
    const state = offerPlanInteraction(emptyPlanInteractionState(), interaction('P', 1), T(1));
    expect(markPlanInteractionsSubmitted(state, ['P:s1']).active).toBeUndefined();
    expect(markPlanInteractionsSubmitted(state, ['P:other:1']).active).toBeDefined();
  });

  it('a plan event without a plan id closes the live interaction of its plan', () => {
    const state = offerPlanInteraction(emptyPlanInteractionState(), interaction('P', 1), T(1));
    const closed = closePlanInteractionByEvent(state, { event_type: 'plan_interrupted' }, T(2));
    expect(closed.active).toBeUndefined();
    expect(closed.terminalPlanIds.has('P')).toBe(true);
    expect(closePlanInteractionByEvent(state, { event_type: 'plan_update', plan_id: 'P' }, T(2))).toBe(state);
  });
});

describe('adopting the current plan', () => {
  it('keeps the newer record and never undoes a terminal one with a stale copy', () => {
    const newer = adoptCurrentPlan(emptyPlanInteractionState(), plan({ updatedAt: iso(20) }));
    expect(adoptCurrentPlan(newer, plan({ updatedAt: iso(10), revision: 5 })).currentPlan?.revision).toBe(1);
    const terminal = adoptCurrentPlan(emptyPlanInteractionState(), plan({ state: 'plan_completed', updatedAt: undefined }));
    expect(terminal.terminalPlanIds.has('P')).toBe(true);
    expect(adoptCurrentPlan(terminal, plan({ updatedAt: undefined })).currentPlan?.state).toBe('plan_completed');
  });

  it('drops a live interaction that is no longer admissible', () => {
    const state = offerPlanInteraction(emptyPlanInteractionState(), interaction('P', 1), T(5));
    expect(adoptCurrentPlan(state, plan({ revision: 2, updatedAt: iso(1) })).active).toBeUndefined();
    expect(adoptCurrentPlan(state, plan({ updatedAt: iso(1) })).active).toBeDefined();
  });
});

describe('deriving from messages', () => {
  it('offers interactions in order and closes them with later plan events', () => {
    const messages = [interactionMessage('m1', interaction('P', 1), 1), runtimeMessage('m2', { event_type: 'plan_final', plan_id: 'P', plan_revision: 1 }, 2)];
    expect(derivePlanInteractionState(messages).active).toBeUndefined();
    expect(derivePlanInteractionState(messages.slice(0, 1)).active?.plan_id).toBe('P');
    expect(derivePlanInteractionState(messages.slice(0, 1), { submittedKeys: ['P:s1:1'] }).active).toBeUndefined();
  });

  it('hides interaction cards and empty approval notes', () => {
    const messages = [
      interactionMessage('m1', interaction('P', 1), 1),
      runtimeMessage('m2', { event_type: 'plan_approved', plan_id: 'P' }, 2),
      runtimeMessage('m3', { event_type: 'plan_rejected', plan_id: 'P' }, 3, documentOf({ type: 'markdown', text: 'why' })),
      runtimeMessage('m4', { event_type: 'plan_final', plan_id: 'P' }, 4),
    ];
    expect(visiblePlanMessages(messages).map((message) => message.id)).toEqual(['m3', 'm4']);
  });
});

describe('revision reconciliation and the pending approval', () => {
  it('ties a resolution without revision to the newest final plan before it', () => {
    const messages = [
      runtimeMessage('f1', { event_type: 'plan_final', plan_id: 'P', plan_revision: 1 }, 1),
      runtimeMessage('f2', { event_type: 'plan_final', plan_id: 'P', plan_revision: 2 }, 2),
      runtimeMessage('a', { event_type: 'plan_approved', plan_id: 'P' }, 3),
      runtimeMessage('f3', { event_type: 'plan_final', plan_id: 'P', plan_revision: 3 }, 4),
    ];
    const reconciled = reconcilePlanRevisions(messages);
    expect(reconciled.map((message) => [message.planRuntime?.plan_revision, message.planRuntime?.approvalResolved])).toEqual([
      [1, true],
      [2, true],
      [2, undefined],
      [3, undefined],
    ]);
    const pending = pendingPlanApproval(reconciled, emptyPlanInteractionState());
    expect(pending?.message.id).toBe('f3');
    expect(pendingPlanApproval(reconciled.slice(0, 3), emptyPlanInteractionState())).toBeUndefined();
  });

  it('returns the same list when nothing changes', () => {
    const messages = [runtimeMessage('f1', { event_type: 'plan_final', plan_id: 'P', plan_revision: 1 }, 1)];
    expect(reconcilePlanRevisions(messages)).toBe(messages);
  });

  it('marks a final card too, and counts extra events', () => {
    const final: ChatMessage = {
      id: 'card',
      authorId: 'agent:a',
      createdAt: new Date(T(1)),
      content: documentOf(singleElementNode('agent_plan_runtime', 'AgentPlanFinalCard', { plan: { event_type: 'plan_final', plan_id: 'P', plan_revision: 1, steps: [] } })),
    };
    const [marked] = reconcilePlanRevisions([final], [{ event: { event_type: 'plan_rejected', plan_id: 'P', plan_revision: 1, steps: [] }, createdAt: T(2) }]);
    const node = marked?.content.nodes[0];
    expect(node?.type === 'agent_render' && (node.spec.elements[node.spec.root]?.props.plan as PlanRuntimeState).approvalResolved).toBe(true);
  });

  it('a terminal plan or an inadmissible approval is never pending', () => {
    const messages = [runtimeMessage('f1', { event_type: 'plan_final', plan_id: 'P', plan_revision: 1 }, 1)];
    const terminal = closePlanInteractionByEvent(emptyPlanInteractionState(), { event_type: 'plan_completed', plan_id: 'P' }, T(2));
    expect(pendingPlanApproval(messages, terminal)).toBeUndefined();
    const current = adoptCurrentPlan(emptyPlanInteractionState(), plan({ state: 'executing', updatedAt: iso(5) }));
    expect(pendingPlanApproval(messages, current)).toBeUndefined();
  });
});
