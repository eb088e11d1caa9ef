import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { setEnvelopeWorkspaceProvider } from '../api';
import { configureHttpClient } from '../http';
import { resetHttpClientSettings } from '../http/settings';
import { pieceSource, stubFetch, type PieceSource } from '../http/testSupport';
import type { UserEvent } from './userEvent';
import { resetUserEventHub, subscribeUserEvents, userEventHubState } from './userEventHub';

let streams: PieceSource[];
let calls: ReturnType<typeof stubFetch>;

beforeEach(() => {
  streams = [];
  configureHttpClient({ getApiBaseUrl: () => '', isDesktopShell: () => false });
  calls = stubFetch(() => {
    const source = pieceSource();
    streams.push(source);
    return new Response(source.stream);
  });
});
afterEach(async () => {
  await resetUserEventHub();
  vi.unstubAllGlobals();
  resetHttpClientSettings();
  setEnvelopeWorkspaceProvider(null);
});

const line = (value: unknown) => `${JSON.stringify(value)}\n`;
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('user event hub', () => {
  it('shares one connection between two views of one workspace and delivers by type', async () => {
    const a: UserEvent[] = [];
    const b: UserEvent[] = [];
    const offA = subscribeUserEvents({ workspaceUuid: ' ws1 ', eventTypes: ['session_updated'], onEvent: (e) => a.push(e) });
    const offB = subscribeUserEvents({ workspaceUuid: 'ws1', eventTypes: ['session_updated', 'session_unread_changed'], onEvent: (e) => b.push(e) });
    await vi.waitFor(() => expect(streams).toHaveLength(1));
    expect(calls[0]?.url).toBe('/api/v1/me/stream');
    expect(calls[0]?.init.method).toBe('POST');
    expect(calls[0]?.init.body).toBe('{"skip_history":true}');
    streams[0]?.push(line({ event_type: 'session_updated', session_uuid: 's1' }));
    streams[0]?.push(line({ type: 'session_unread_changed', payload: { unread_count: 2 } }));
    streams[0]?.push(line({ type: '  ', payload: {} }));
    await vi.waitFor(() => expect(b).toHaveLength(2));
    expect(a).toEqual([{ type: 'session_updated', payload: { event_type: 'session_updated', session_uuid: 's1' } }]);
    expect(b[1]).toEqual({ type: 'session_unread_changed', payload: { unread_count: 2 } });
    offA();
    await settle();
    expect(calls).toHaveLength(1);
    offB();
    await vi.waitFor(() => expect(streams[0]?.cancelled()).toBe(true));
    expect(userEventHubState().workspaceUuid).toBeNull();
  });

  it('follows the newest subscriber and returns to the older workspace when it leaves', async () => {
    const a: UserEvent[] = [];
    subscribeUserEvents({ workspaceUuid: 'A', eventTypes: ['x'], onEvent: (e) => a.push(e) });
    await vi.waitFor(() => expect(streams).toHaveLength(1));
    const offB = subscribeUserEvents({ workspaceUuid: 'B', eventTypes: ['x'], onEvent: () => undefined });
    await vi.waitFor(() => expect(streams).toHaveLength(2));
    expect(streams[0]?.cancelled()).toBe(true);
    expect(userEventHubState().workspaceUuid).toBe('B');
    streams[1]?.push(line({ type: 'x', payload: {} }));
    await settle();
    expect(a).toEqual([]);
    offB();
    await vi.waitFor(() => expect(streams).toHaveLength(3));
    expect(userEventHubState().workspaceUuid).toBe('A');
    streams[2]?.push(line({ type: 'x', payload: { n: 1 } }));
    await vi.waitFor(() => expect(a).toEqual([{ type: 'x', payload: { n: 1 } }]));
  });

  it('ignores a subscription without workspace or event types', async () => {
    const off = subscribeUserEvents({ workspaceUuid: '', eventTypes: ['x'], onEvent: () => undefined });
    subscribeUserEvents({ workspaceUuid: 'w', eventTypes: [' '], onEvent: () => undefined });
    off();
    await settle();
    expect(calls).toEqual([]);
  });

  it('keeps delivering when one subscriber throws', async () => {
    const seen: UserEvent[] = [];
    subscribeUserEvents({ workspaceUuid: 'w', eventTypes: ['x'], onEvent: () => { throw new Error('view'); } });
    subscribeUserEvents({ workspaceUuid: 'w', eventTypes: ['x'], onEvent: (e) => seen.push(e) });
    await vi.waitFor(() => expect(streams).toHaveLength(1));
    streams[0]?.push(line({ type: 'x', payload: {} }));
    streams[0]?.push(line({ type: 'x', payload: {} }));
    await vi.waitFor(() => expect(seen).toHaveLength(2));
  });
});
