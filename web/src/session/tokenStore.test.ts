// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';

import { createBrowserTokenStore, createDesktopTokenStore } from './tokenStore';

function memoryStorage(): Storage {
  const map = new Map<string, string>();
  return {
    get length() {
      return map.size;
    },
    clear: () => map.clear(),
    getItem: (key) => map.get(key) ?? null,
    key: (index) => [...map.keys()][index] ?? null,
    removeItem: (key) => void map.delete(key),
    setItem: (key, value) => void map.set(key, value),
  };
}

const channelName = () => `test-${crypto.randomUUID()}`;

describe('browser token store', () => {
  it('lends a token to a sibling tab that lacks it', async () => {
    const name = channelName();
    const tabA = createBrowserTokenStore({ storage: memoryStorage(), channel: new BroadcastChannel(name) });
    const storageB = memoryStorage();
    const tabB = createBrowserTokenStore({ storage: storageB, channel: new BroadcastChannel(name), peerWaitMs: 2000 });
    await tabA.set('s:w', 'T1');
    await vi.waitFor(() => expect(storageB.length).toBe(1));
    storageB.clear();
    expect(await tabB.get('s:w')).toBe('T1');
    expect(await tabB.get('s:none')).toBeNull();
  });

  it('tells sibling tabs when a token changes or goes', async () => {
    const name = channelName();
    const tabA = createBrowserTokenStore({ storage: memoryStorage(), channel: new BroadcastChannel(name) });
    const tabB = createBrowserTokenStore({ storage: memoryStorage(), channel: new BroadcastChannel(name) });
    const seen: string[] = [];
    tabB.onExternalChange((scope) => seen.push(scope));
    await tabA.set('s:w', 'T1');
    await vi.waitFor(() => expect(seen).toEqual(['s:w']));
    await tabA.delete('s:w');
    await vi.waitFor(() => expect(seen).toEqual(['s:w', 's:w']));
    expect(await tabB.get('s:w')).toBeNull();
  });
});

describe('desktop token store', () => {
  it('speaks the token store commands', async () => {
    const call = vi.fn(async (name: string) => (name === 'token_store_get' ? 'T' : true));
    const store = createDesktopTokenStore(call as never);
    expect(await store.get('s:w')).toBe('T');
    await store.set('s:w', 'T2');
    await store.delete('s:w');
    expect(call.mock.calls).toEqual([
      ['token_store_get', { scope: 's:w' }],
      ['token_store_set', { scope: 's:w', token: 'T2' }],
      ['token_store_delete', { scope: 's:w' }],
    ]);
  });

  it('treats an unexpected answer as no token', async () => {
    const store = createDesktopTokenStore((async () => ({ nope: 1 })) as never);
    expect(await store.get('s:w')).toBeNull();
  });
});
