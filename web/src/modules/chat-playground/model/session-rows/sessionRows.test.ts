import { describe, expect, it } from 'vitest';

import { applySessionRowPatch, replaceSessionRow, sessionRowOf, sessionRowPatchOf } from './sessionRows';

describe('session rows from the wire', () => {
  it.each([
    { name: 'session_uuid first', wire: { session_uuid: 's1', uuid: 'u', id: 'i' }, uuid: 's1' },
    { name: 'uuid when the first is fake', wire: { session_uuid: 'mock_value', uuid: 'u', id: 'i' }, uuid: 'u' },
    { name: 'id when the others are blank', wire: { session_uuid: ' ', uuid: '', id: 'i' }, uuid: 'i' },
    { name: 'a fallback without any', wire: {}, uuid: 'session_fallback_42' },
    { name: 'a fallback for a reply that is no object', wire: 'oops', uuid: 'session_fallback_42' },
  ])('takes the id: $name', ({ wire, uuid }) => {
    expect(sessionRowOf(wire, 42).sessionUuid).toBe(uuid);
  });

  it('reads participants once each, with an active status when none is given', () => {
    const row = sessionRowOf({ session_uuid: 's', participant_ids: ['agent:a', 'agent:a', 'mock_value', 7, 'user:u'] });
    expect(row.participantIds).toEqual(['agent:a', 'user:u']);
    expect(row.participants).toEqual([{ participantId: 'agent:a', status: 'active' }, { participantId: 'user:u', status: 'active' }]);
    expect(row.summary).toBe('');
  });

  it('keeps the wire participants and builds info ids from kind and uuid', () => {
    const row = sessionRowOf({
      session_uuid: 's',
      participants: [{ participant_id: 'agent:a', status: 'offline' }, { status: 'x' }],
      participant_info: [{ participant_id: 'agent:a', kind: 'agent', name: 'Ops' }, { kind: 'user', uuid: 'u1', avatar: 'https://a/x.png' }, { name: 'nobody' }],
    });
    expect(row.participants).toEqual([{ participantId: 'agent:a', status: 'offline' }]);
    expect(row.participantInfo).toEqual([{ participantId: 'agent:a', kind: 'agent', name: 'Ops' }, { participantId: 'user:u1', kind: 'user', uuid: 'u1', avatar: 'https://a/x.png' }]);
  });

  it('the edited task replaces its row and keeps the summary; other lists stay as they are', () => {
    const rows = [{ ...sessionRowOf({ session_uuid: 'a', name: 'Old' }), summary: 'kept' }, sessionRowOf({ session_uuid: 'b' })];
    const next = replaceSessionRow(rows, sessionRowOf({ session_uuid: 'a', name: 'New' }));
    expect(next[0]).toMatchObject({ title: 'New', summary: 'kept' });
    expect(next[1]).toBe(rows[1]);
    expect(replaceSessionRow(rows, sessionRowOf({ session_uuid: 'z' }))).toBe(rows);
  });
});

describe('row patches from user events', () => {
  it.each([
    { name: 'unread count floored and at least 0', event: { type: 'session_unread_changed', payload: { session_uuid: 's', unread_count: 3.7, mentioned_me: true } }, want: { kind: 'unread', sessionUuid: 's', unreadCount: 3, mentionedMe: true } },
    { name: 'a negative count is none', event: { type: 'session_unread_changed', payload: { session_uuid: 's', unread_count: -2, mentioned_me: 'yes' } }, want: { kind: 'unread', sessionUuid: 's', unreadCount: 0, mentionedMe: false } },
    {
      name: 'an update with its title from name',
      event: { type: 'session_updated', payload: { session_uuid: 's', name: 'N', title: 'T', last_message_at: '2026-01-01T00:00:00Z', last_message_preview: 'hi', updated_at: '2026-01-01T00:00:01Z' } },
      want: { kind: 'updated', sessionUuid: 's', title: 'N', lastMessageAt: '2026-01-01T00:00:00Z', lastMessagePreview: 'hi', updatedAt: '2026-01-01T00:00:01Z' },
    },
    { name: 'an update with wrong types reads them as absent', event: { type: 'session_updated', payload: { session_uuid: 's', title: 5, last_message_preview: {} } }, want: { kind: 'updated', sessionUuid: 's' } },
    { name: 'no session', event: { type: 'session_updated', payload: { session_uuid: 'mock_value' } }, want: undefined },
    { name: 'another event', event: { type: 'agent_resource_status_changed', payload: { session_uuid: 's' } }, want: undefined },
  ])('$name', ({ event, want }) => {
    expect(sessionRowPatchOf(event)).toEqual(want);
  });

  it('patches the named row only', () => {
    const rows = [sessionRowOf({ session_uuid: 'a' }), sessionRowOf({ session_uuid: 'b' })];
    const next = applySessionRowPatch(rows, { kind: 'unread', sessionUuid: 'b', unreadCount: 2, mentionedMe: false });
    expect(next[1]).toMatchObject({ unreadCount: 2, mentionedMe: false });
    expect(next[0]).toBe(rows[0]);
    expect(applySessionRowPatch(rows, { kind: 'updated', sessionUuid: 'z', title: 'x' })).toBe(rows);
  });
});
