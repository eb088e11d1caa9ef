import { z } from 'zod';

import { invoke } from '../platform/ipc';
import { isDesktopShell } from './sessionEnvironment';

// Session tokens never sit in plain browser storage. The desktop shell keeps them in the
// operating system's credential store behind three native commands; the web shell keeps them
// in per-tab session storage and lets same-origin tabs share them over a broadcast channel, so a
// second tab of one scope can borrow the token and every tab learns when a scope's token changes.

export interface TokenStore {
  get(scopeId: string): Promise<string | null>;
  set(scopeId: string, token: string): Promise<void>;
  delete(scopeId: string): Promise<void>;
  /** Calls the listener with a scope id whenever another tab changes or removes that scope's token. */
  onExternalChange(listener: (scopeId: string) => void): () => void;
}

const tokenAnswer = z.string().nullable();

export function createDesktopTokenStore(call: typeof invoke = invoke): TokenStore {
  return {
    async get(scope) {
      const answer = tokenAnswer.safeParse(await call('token_store_get', { scope }));
      return answer.success && answer.data ? answer.data : null;
    },
    async set(scope, token) {
      await call('token_store_set', { scope, token });
    },
    async delete(scope) {
      await call('token_store_delete', { scope });
    },
    // One window, one page: there is no other tab to hear from.
    onExternalChange: () => () => {},
  };
}

const TOKEN_KEY_PREFIX = 'vorn-front-session-token:';
const CHANNEL_NAME = 'vorn-front-session-token';
/** How long a tab waits for a sibling tab to lend it a token it lacks. */
export const PEER_TOKEN_WAIT_MS = 300;

const peerMessage = z.discriminatedUnion('type', [
  z.object({ type: z.literal('set'), scope: z.string(), token: z.string() }),
  z.object({ type: z.literal('delete'), scope: z.string() }),
  z.object({ type: z.literal('ask'), scope: z.string(), requestId: z.string() }),
  z.object({ type: z.literal('answer'), scope: z.string(), requestId: z.string(), token: z.string() }),
]);
type PeerMessage = z.infer<typeof peerMessage>;

interface BrowserTokenStoreOptions {
  storage: Storage;
  channel?: BroadcastChannel | null;
  peerWaitMs?: number;
}

export function createBrowserTokenStore({ storage, channel = null, peerWaitMs = PEER_TOKEN_WAIT_MS }: BrowserTokenStoreOptions): TokenStore {
  const keyOf = (scope: string) => `${TOKEN_KEY_PREFIX}${encodeURIComponent(scope)}`;
  const listeners = new Set<(scope: string) => void>();
  const pendingAsks = new Map<string, (token: string) => void>();

  const readLocal = (scope: string): string | null => {
    try {
      return storage.getItem(keyOf(scope));
    } catch {
      return null;
    }
  };
  const writeLocal = (scope: string, token: string | null) => {
    try {
      if (token === null) storage.removeItem(keyOf(scope));
      else storage.setItem(keyOf(scope), token);
    } catch {
      // A full or blocked store leaves this tab without the token; the gate then asks to sign in.
    }
  };
  const post = (message: PeerMessage) => {
    try {
      channel?.postMessage(message);
    } catch {
      // A closed channel only costs the sharing between tabs.
    }
  };

  channel?.addEventListener('message', (event: MessageEvent) => {
    const parsed = peerMessage.safeParse(event.data);
    if (!parsed.success) return;
    const message = parsed.data;
    switch (message.type) {
      case 'set':
        if (readLocal(message.scope) === message.token) return;
        writeLocal(message.scope, message.token);
        listeners.forEach((listener) => listener(message.scope));
        return;
      case 'delete':
        if (readLocal(message.scope) === null) return;
        writeLocal(message.scope, null);
        listeners.forEach((listener) => listener(message.scope));
        return;
      case 'ask': {
        const token = readLocal(message.scope);
        if (token) post({ type: 'answer', scope: message.scope, requestId: message.requestId, token });
        return;
      }
      case 'answer':
        pendingAsks.get(message.requestId)?.(message.token);
        return;
    }
  });

  const askPeers = (scope: string): Promise<string | null> => {
    if (!channel) return Promise.resolve(null);
    const requestId = crypto.randomUUID();
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        pendingAsks.delete(requestId);
        resolve(null);
      }, peerWaitMs);
      pendingAsks.set(requestId, (token) => {
        clearTimeout(timer);
        pendingAsks.delete(requestId);
        writeLocal(scope, token);
        resolve(token);
      });
      post({ type: 'ask', scope, requestId });
    });
  };

  return {
    async get(scope) {
      return readLocal(scope) ?? (await askPeers(scope));
    },
    async set(scope, token) {
      writeLocal(scope, token);
      post({ type: 'set', scope, token });
    },
    async delete(scope) {
      writeLocal(scope, null);
      post({ type: 'delete', scope });
    },
    onExternalChange(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

let activeStore: TokenStore | null = null;

export function tokenStore(): TokenStore {
  if (activeStore) return activeStore;
  if (isDesktopShell()) {
    activeStore = createDesktopTokenStore();
  } else {
    const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL_NAME) : null;
    activeStore = createBrowserTokenStore({ storage: window.sessionStorage, channel });
  }
  return activeStore;
}

/** Replaces the protected store (tests, or a shell that brings its own). */
export function setTokenStore(store: TokenStore | null): void {
  activeStore = store;
}
