import { describe, expect, it } from 'vitest';

import { documentOf, emptyDocument, emptyPlanInteractionState, isStalePlanActionError, singleElementNode, type ChatMessage, type PlanInteraction, type PlanRuntimeState } from '../../../../chat';
import { makeHttpError } from '../../../../http';
import { dockedPlan, listedPlanMessages, markPlanApprovalResolved, mayDecidePlan, terminalPlanStatuses } from './planActionRules';

const reply = (status: number) => ({ status, statusText: '', headers: { get: () => null } });
const httpError = (status: number, errorCode?: string) =>
  makeHttpError({ message: 'failed', translationKey: null, method: 'POST', url: '/api/v1/sessions/s/messages', reply: reply(status), body: { success: false, code: status, ...(errorCode ? { errorCode } : {}) } });

function runtime(id: string, event: Partial<PlanRuntimeState> & { event_type: string }): ChatMessage {
  return { id, authorId: 'agent:a', createdAt: new Date(0), content: emptyDocument(), planRuntime: { steps: [], ...event } };
}

function card(id: string, type: string, props: Record<string, unknown>): ChatMessage {
  return { id, authorId: 'agent:a', createdAt: new Date(0), content: documentOf(singleElementNode('root', type, props)) };
}

const interaction: PlanInteraction = {
  plan_id: 'P',
  plan_revision: 2,
  interaction_schema: { schema_id: 's1', kind: 'questions', title: 'Q', fields: [{ id: 'f', label: 'F', type: 'text' }], actions: [{ id: 'accept', label: 'OK' }] },
};

describe('a plan that moved on', () => {
  it.each([
    { name: '409', error: httpError(409), stale: true },
    { name: 'stale metadata on a 400', error: httpError(400, 'invalid_message_metadata'), stale: true },
    { name: 'a server error', error: httpError(500, 'server_error'), stale: false },
    { name: 'a plain error', error: new Error('409'), stale: false },
    { name: 'nothing', error: undefined, stale: false },
  ])('$name is refused as stale: $stale', ({ error, stale }) => {
    expect(isStalePlanActionError(error)).toBe(stale);
  });
});

describe('who may decide a plan', () => {
  const pending = { planId: 'P', revision: 2 };
  it.each([
    { name: 'the pending plan and revision', planId: 'P', revision: 2, action: 'approve', allowed: true },
    { name: 'an older revision', planId: 'P', revision: 1, action: 'approve', allowed: false },
    { name: 'another plan', planId: 'Q', revision: 2, action: 'reject', allowed: false },
    { name: 'a second click while the first is out', planId: 'P', revision: 2, action: 'approve', inFlight: true, allowed: false },
    { name: 'an interrupt of the open question', planId: 'P', revision: 2, action: 'interrupt', pending: undefined, allowed: true },
    { name: 'an approve of the open question', planId: 'P', revision: 2, action: 'approve', pending: undefined, allowed: false },
  ])('$name: $allowed', (row) => {
    const input = { planId: row.planId, revision: row.revision, action: row.action, pending: 'pending' in row ? row.pending : pending, active: interaction, inFlight: row.inFlight ?? false };
    expect(mayDecidePlan(input)).toBe(row.allowed);
  });
});

describe('plan lists', () => {
  it('marks the decided final plan, and earlier revisions, resolved; later ones stay open', () => {
    const messages = [runtime('f1', { event_type: 'plan_final', plan_id: 'P', plan_revision: 1 }), runtime('f2', { event_type: 'plan_final', plan_id: 'P', plan_revision: 2 }), runtime('f3', { event_type: 'plan_final', plan_id: 'P', plan_revision: 3 })];
    const next = markPlanApprovalResolved(messages, 'P', 2);
    expect(next.map((message) => message.planRuntime?.approvalResolved)).toEqual([true, true, undefined]);
    expect(markPlanApprovalResolved(next, 'P', 2)).toBe(next);
    expect(markPlanApprovalResolved(messages, 'Q', 2)).toBe(messages);
  });

  it('leaves docked cards and answered input requests out of the log', () => {
    const messages = [
      card('question', 'AgentPlanInteractionCard', { interaction }),
      card('state', 'AgentPlanInputStateCard', { inputState: {} }),
      card('input-open', 'AgentPlanInputCard', { request: { request_id: 'r1' } }),
      card('input-done', 'AgentPlanInputCard', { request: { request_id: 'r2' } }),
      runtime('approved-empty', { event_type: 'plan_approved', plan_id: 'P' }),
      card('step', 'AgentPlanStepCard', { step: { plan_id: 'P' } }),
    ];
    expect(listedPlanMessages(messages, new Set(['r2'])).map((message) => message.id)).toEqual(['input-open', 'step']);
    const plain = [card('step', 'AgentPlanStepCard', {})];
    expect(listedPlanMessages(plain, new Set())).toBe(plain);
  });

  it('names the ended plans, an interrupt made here included', () => {
    const messages = [runtime('done', { event_type: 'plan_completed', plan_id: 'A' })];
    const state = { ...emptyPlanInteractionState(), terminalPlanIds: new Set(['B']) };
    expect(terminalPlanStatuses(messages, state, new Set(['C']))).toEqual({ A: 'plan_completed', B: 'plan_completed', C: 'plan_interrupted' });
  });
});

describe('the docked card', () => {
  const final = runtime('f', { event_type: 'plan_final', plan_id: 'P', plan_revision: 2 });
  const pending = { planId: 'P', revision: 2, message: final, event: final.planRuntime as PlanRuntimeState };
  it.each([
    { name: 'the open question comes first', active: interaction, pending, terminal: {}, kind: 'interaction' },
    { name: 'else the plan waiting for approval', active: undefined, pending, terminal: {}, kind: 'approval' },
    { name: 'a question of an ended plan gives way to the approval', active: { ...interaction, plan_id: 'X' }, pending, terminal: { X: 'plan_completed' }, kind: 'approval' },
    { name: 'nothing once the plan ended', active: undefined, pending, terminal: { P: 'plan_interrupted' }, kind: undefined },
    { name: 'nothing once the approval is decided', active: undefined, pending: { ...pending, event: { ...pending.event, approvalResolved: true as const } }, terminal: {}, kind: undefined },
  ])('$name', ({ active, pending: waiting, terminal, kind }) => {
    expect(dockedPlan(active, waiting, terminal as Record<string, string>)?.kind).toBe(kind);
  });
});
