import { describe, expect, it } from 'vitest';
import { observePlanInteractionEcho, planInteractionKey, PlanInteractionEchoRegistry } from './plan-interaction-echo';

const echo = (metadata: Record<string, unknown>, messageUuid: string | null = 'echo-1') => ({
  type: 'message.created',
  payload: { ...(messageUuid ? { message_uuid: messageUuid } : {}), sender_id: 'user:u', content: 'Approve', metadata: { plan_interaction_action: 'approve', ...metadata } },
});

describe('plan interaction echoes', () => {
  it.each([
    ['p1', 'sc', 2, 'p1:sc:2'],
    [' p1 ', ' sc ', 0, 'p1:sc'],
    ['p1', 'sc', undefined, 'p1:sc'],
  ])('key of %j, %j, %j is %s', (plan, schema, revision, key) => {
    expect(planInteractionKey(plan, schema, revision)).toBe(key);
  });

  it.each([
    ['the same revision', { plan_id: 'p1', interaction_schema_id: 'sc', plan_revision: 2 }, 'req-1'],
    ['another revision, by the key without revision', { plan_id: 'p1', interaction_schema_id: 'sc', plan_revision: 5 }, 'req-1'],
    ['another schema', { plan_id: 'p1', interaction_schema_id: 'other', plan_revision: 2 }, undefined],
    ['no schema', { plan_id: 'p1' }, undefined],
  ])('an echo naming %s aliases its message to %s', (_name, metadata, request) => {
    const registry = new PlanInteractionEchoRegistry();
    registry.register('p1', 'sc', 2, 'req-1');
    expect(observePlanInteractionEcho(echo(metadata), registry)).toBe(request);
    expect(registry.resolveRequest('echo-1')).toBe(request ?? 'echo-1');
  });

  it('an echo without a message uuid is only recognised; other messages are no echoes', () => {
    const registry = new PlanInteractionEchoRegistry();
    registry.register('p1', 'sc', 2, 'req-1');
    expect(observePlanInteractionEcho(echo({ plan_id: 'p1', interaction_schema_id: 'sc' }, null), registry)).toBe('req-1');
    expect(registry.resolveRequest('echo-1')).toBe('echo-1');
    expect(observePlanInteractionEcho({ type: 'message', payload: { message_uuid: 'm', sender_id: 'agent:a', content: 'x' } }, registry)).toBeUndefined();
  });
});
