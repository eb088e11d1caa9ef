import { describe, expect, it } from 'vitest';

import { readAgentResourceStatusChanged, readSessionUnreadChanged, readSessionUpdated, toUserEvent } from './userEvent';

describe('toUserEvent', () => {
  it.each([
    [{ type: ' a ', payload: { x: 1 } }, { type: 'a', payload: { x: 1 } }],
    [{ type: '', event_type: 'b', payload: [1] }, { type: 'b', payload: { type: '', event_type: 'b', payload: [1] } }],
    [{ type: 3, event_type: 'c' }, { type: 'c', payload: { type: 3, event_type: 'c' } }],
    [{ payload: {} }, null],
    [[1], null],
    ['text', null],
  ])('%j', (line, expected) => {
    expect(toUserEvent(line)).toEqual(expected);
  });
});

describe('payload readers', () => {
  it('a session title hidden behind a "__proto__" key of the payload stays absent', () => {
    const updated = readSessionUpdated(JSON.parse('{"session_uuid": "s", "__proto__": {"title": {"html": "<b>x</b>"}}}') as Record<string, unknown>);
    expect(updated.session_uuid).toBe('s');
    expect(updated.title).toBeUndefined();
  });

  it.each([
    [{ unread_count: 2.7, mentioned_me: true }, 2, true],
    [{ unread_count: -3, mentioned_me: 'true' }, 0, false],
    [{ unread_count: 'x' }, 0, false],
  ])('unread %j', (payload, count, mentioned) => {
    expect(readSessionUnreadChanged(payload)).toMatchObject({ unread_count: count, mentioned_me: mentioned });
  });
  it.each([
    [{ metadata: { agent_uuid: 'a', resource_type: 'skills', skill_uuid: 's' }, resource_uuid: 'no' }, { agent_uuid: 'a', resource_type: 'skills', resource_uuid: 's' }],
    [{ agent_uuid: 'a', resource_type: 'mcps', resource_uuid: 'r', mcp_uuid: 'm' }, { agent_uuid: 'a', resource_type: 'mcps', resource_uuid: 'r' }],
    [{ agent_uuid: 'a', resource_type: 'other' }, { agent_uuid: 'a', resource_type: undefined, resource_uuid: undefined }],
  ])('resource status %j', (payload, expected) => {
    expect(readAgentResourceStatusChanged(payload)).toEqual(expected);
  });
});
