// The user event hub in Chromium against the loopback backend's user event stream. The page's
// clock is under the test's control, so the reconnect delays can be checked to the millisecond.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { setUpBackendAccessSession } from './backend-access/session';

type Harness = typeof import('./backend-access/exposed');
interface StreamState {
  open: number;
  total: number;
  connections: Array<{ workspace: string | null; body: string; closedAt: number | null }>;
}

const session = setUpBackendAccessSession();
let page: Page;

beforeEach(async () => {
  await session.control('DELETE', '/__test/me-stream');
  page = await session.openPage({ pausedClock: true });
  await page.evaluate(() => {
    const { api } = (window as never as { __harness: Harness }).__harness;
    api.setEnvelopeTokenProvider(() => 'token-1');
    api.setEnvelopeWorkspaceProvider(() => 'ws-1');
    Object.assign(window, { __views: {} as Record<string, unknown[]>, __unsubscribe: {} as Record<string, () => void> });
  });
});

const streamState = () => session.control('GET', '/__test/me-stream') as Promise<StreamState>;

/** Subscribes a named view; its events collect in `window.__views[name]`. */
function subscribe(name: string, workspaceUuid: string, eventTypes: string[]) {
  return page.evaluate(
    ([view, workspace, types]) => {
      const w = window as never as { __harness: Harness; __views: Record<string, unknown[]>; __unsubscribe: Record<string, () => void> };
      const seen: unknown[] = [];
      w.__views[view] = seen;
      w.__unsubscribe[view] = w.__harness.events.subscribeUserEvents({ workspaceUuid: workspace, eventTypes: types, onEvent: (e) => seen.push(e) });
    },
    [name, workspaceUuid, eventTypes] as const,
  );
}

const unsubscribe = (name: string) =>
  page.evaluate((view) => (window as never as { __unsubscribe: Record<string, () => void> }).__unsubscribe[view]?.(), name);
const viewEvents = (name: string) => page.evaluate((view) => (window as never as { __views: Record<string, unknown[]> }).__views[view], name);

async function waitForConnections(total: number, open?: number) {
  await vi.waitFor(
    async () => {
      const state = await streamState();
      expect(state.total).toBe(total);
      if (open !== undefined) expect(state.open).toBe(open);
    },
    { timeout: 5000, interval: 25 },
  );
}

/** Lets real network work settle while the page's clock stands still. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 150));

describe('user event hub in the browser', () => {
  it('two views of one workspace share one connection and both receive its events', async () => {
    await subscribe('chat', 'ws-1', ['session_updated']);
    await subscribe('tasks', 'ws-1', ['session_updated', 'session_unread_changed']);
    await waitForConnections(1, 1);
    await settle();
    expect((await streamState()).total).toBe(1);
    const [connection] = (await streamState()).connections;
    expect(connection?.body).toBe('{"skip_history":true}');
    expect(connection?.workspace).toBe('ws-1');

    await session.control('POST', '/__test/me-stream/events', {
      events: [
        { event_type: 'session_updated', session_uuid: 's1', title: '你好' },
        { type: 'session_unread_changed', payload: { session_uuid: 's1', unread_count: 3 } },
      ],
    });
    await vi.waitFor(async () => expect(await viewEvents('tasks')).toHaveLength(2));
    expect(await viewEvents('chat')).toEqual([
      { type: 'session_updated', payload: { event_type: 'session_updated', session_uuid: 's1', title: '你好' } },
    ]);

    await unsubscribe('chat');
    await settle();
    expect((await streamState()).open).toBe(1);
    await unsubscribe('tasks');
    await waitForConnections(1, 0);
  });

  it('reconnects with the back-off after drops and gives up after 20 failures in a row', async () => {
    await subscribe('chat', 'ws-1', ['session_updated']);
    await waitForConnections(1, 1);

    // A connection that delivered events: the next one follows after 1 s, without a failure.
    await session.control('POST', '/__test/me-stream/events', { events: [{ type: 'session_updated', payload: {} }] });
    await vi.waitFor(async () => expect(await viewEvents('chat')).toHaveLength(1));
    await session.control('POST', '/__test/me-stream/drop');
    await settle();
    await page.clock.runFor(999);
    await settle();
    expect((await streamState()).total).toBe(1);
    await page.clock.runFor(1);
    await waitForConnections(2, 1);

    // Drops without events count as failures: 1 s, then 2 s.
    await session.control('POST', '/__test/me-stream/drop');
    await settle();
    await page.clock.runFor(1000);
    await waitForConnections(3, 1);
    await session.control('POST', '/__test/me-stream/drop');
    await settle();
    await page.clock.runFor(1999);
    await settle();
    expect((await streamState()).total).toBe(3);
    await page.clock.runFor(1);
    await waitForConnections(4, 1);

    // From now on the server refuses every connection: 18 more failures make 20, the 21st ends it.
    await session.control('PUT', '/__test/me-stream/mode', { mode: 'fail' });
    await session.control('POST', '/__test/me-stream/drop');
    let total = 4;
    for (let failure = 3; failure <= 20; failure += 1) {
      await settle();
      await page.clock.runFor(Math.min(1000 * 2 ** (failure - 1), 10_000));
      total += 1;
      await waitForConnections(total);
    }
    // Attempt 4 was the third failure; attempts 5 to 22 bring the count to 21 and the hub gives up.
    expect(total).toBe(22);
    await settle();
    await page.clock.runFor(60_000);
    await settle();
    expect((await streamState()).total).toBe(22);

    // A new subscription starts the hub again.
    await session.control('PUT', '/__test/me-stream/mode', { mode: 'hold' });
    await subscribe('tasks', 'ws-1', ['session_updated']);
    await waitForConnections(23, 1);
  });
});
