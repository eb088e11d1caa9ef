import { describe, expect, it } from 'vitest';
import { PlanInteractionEchoRegistry, isPlanInteractionEcho, planInteractionKey } from './plan-interaction-echo';
import {
  effectiveEventType,
  eventSequenceOf,
  eventUuidOf,
  findMessageRecord,
  isApprovalActionEcho,
  isHiddenSender,
  messageAnchorId,
} from './session-stream-event';
import { SESSION_STREAM_EVENT_TYPES } from './event-types';
import { readMeaningful, readNumber, readRecord, readString } from './read';

describe('defensive reading', () => {
  it.each([
    ['  ', undefined],
    [' a ', ' a '],
    [7, undefined],
  ])('readString(%j) = %j', (value, expected) => expect(readString(value)).toBe(expected));
  it.each([
    [Number.NaN, undefined],
    [Infinity, undefined],
    ['3', undefined],
    [3.5, 3.5],
  ])('readNumber(%j) = %j', (value, expected) => expect(readNumber(value)).toBe(expected));
  it('plain objects only', () => {
    expect(readRecord([])).toBeUndefined();
    expect(readRecord(null)).toBeUndefined();
    expect(readRecord(new Date())).toBeUndefined();
    expect(readRecord(Object.create(null))).toBeDefined();
  });
  it('"mock_value" counts as absent', () => expect(readMeaningful(' mock_value ')).toBeUndefined());
});

describe('effectiveEventType', () => {
  it.each([
    [{ type: 'chat:agent_event', payload: { event_type: 'reply_run' } }, 'reply_run'],
    [{ type: 'chat:agent_event', payload: { metadata: { event_type: 'plan_final' } } }, 'plan_final'],
    [{ type: 'chat:agent_event', payload: {} }, 'chat:agent_event'],
    [{ event_type: 'chat:agent', payload: { event_type: 'x' } }, 'chat:agent'],
    [{ payload: { event_type: 'x' } }, 'x'],
    [{ type: '  ', payload: { metadata: { event_type: 'm' } } }, 'm'],
    [{}, undefined],
  ])('%j -> %s', (event, expected) => expect(effectiveEventType(event)).toBe(expected));
});

describe('eventSequenceOf', () => {
  it.each([
    [{ sequence: '7', payload: { sequence: 7 } }, undefined],
    [{ payload: { sequence: 7.9 } }, 7],
    [{ sequence: null, payload: { sequence: 3 } }, 3],
    [{ sequence: 0 }, undefined],
    [{ sequence: -1 }, undefined],
    [{ sequence: 0.5 }, undefined],
    [{ sequence: 12 }, 12],
  ])('%j -> %s', (event, expected) => expect(eventSequenceOf(event)).toBe(expected));
});

describe('eventUuidOf', () => {
  it('reads event, payload, then the older id fields', () => {
    expect(eventUuidOf({ event_uuid: 'a', payload: { event_uuid: 'b' } })).toBe('a');
    expect(eventUuidOf({ payload: { event_uuid: 'b' }, id: 'c' })).toBe('b');
    expect(eventUuidOf({ id: ' ', uuid: 'd' })).toBe('d');
  });
});

describe('findMessageRecord', () => {
  it('takes a nested message of a message-family event', () => {
    const nested = { sender_id: 'agent:a', content: 'hi' };
    expect(findMessageRecord({ type: 'message.created', payload: { message: nested } })).toBe(nested);
  });
  it('prefers the payload itself when it looks like a record', () => {
    const payload = { content: 'x', message: { content: 'y' } };
    expect(findMessageRecord({ type: 'chat:agent', payload })).toBe(payload);
  });
  it('yields nothing for other types whatever the payload holds', () => {
    expect(findMessageRecord({ type: 'reply_run', payload: { content: 'x', sender_id: 'agent:a' } })).toBeUndefined();
  });
  it('a heartbeat has no record', () => expect(findMessageRecord({ type: 'heartbeat', sequence: 4 })).toBeUndefined());
});

describe('hidden messages', () => {
  it.each([
    [{ approval_id: 'a', tool_approval_action: 'approve_for_1h' }, true],
    [{ approval_id: 'a', tool_approval_action: 'revise' }, false],
    [{ tool_approval_action: 'approve' }, false],
  ])('approval echo %j -> %s', (metadata, expected) => expect(isApprovalActionEcho(metadata)).toBe(expected));
  it('bot results and plan interaction echoes are hidden', () => {
    expect(isHiddenSender('system:bot-result')).toBe(true);
    expect(isHiddenSender('system:other')).toBe(false);
    expect(isPlanInteractionEcho({ plan_interaction_action: 'approve' })).toBe(true);
  });
  it('anchor of a numeric message id is decimal', () => expect(messageAnchorId({ message_id: 42 })).toBe('42'));
});

describe('plan interaction echoes', () => {
  it('keys carry the revision only when positive', () => {
    expect(planInteractionKey(' p ', ' s ', 3)).toBe('p:s:3');
    expect(planInteractionKey('p', 's', 0)).toBe('p:s');
  });
  it('looks an echo up with the revision first, then without', () => {
    const registry = new PlanInteractionEchoRegistry();
    registry.register('p', 's', 2, 'req-2');
    expect(registry.requestOfEcho({ plan_id: 'p', interaction_schema_id: 's', plan_revision: 2 })).toBe('req-2');
    expect(registry.requestOfEcho({ plan_id: 'p', interaction_schema_id: 's', plan_revision: 9 })).toBe('req-2');
    expect(registry.requestOfEcho({ plan_id: 'q', interaction_schema_id: 's' })).toBeUndefined();
  });
});

it('the stream filter lists 42 types', () => expect(SESSION_STREAM_EVENT_TYPES).toHaveLength(42));
