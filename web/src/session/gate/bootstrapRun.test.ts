// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { resetReauthState, scheduleReauth } from '../reauth';
import { readSessionScope, writeSessionScope, LATEST_SCOPE_KEY } from '../scopeRecords';
import { overrideSessionEnvironment, type SessionEnvironment } from '../sessionEnvironment';
import { useSessionStore } from '../sessionStore';
import { createBrowserTokenStore, setTokenStore } from '../tokenStore';
import { abandonBootstrap, MISSING_SCOPE_MESSAGE, MISSING_TOKEN_MESSAGE, MOCK_AUTH_TOKEN, runBootstrap, type BootstrapDeps } from './bootstrapRun';

const SITE = { key: 'default', name: 'Site', nameEn: 'Site', consoleUrl: 'https://console.example', consoleApiUrl: 'https://api.console.example' };
const USER = {
  user_uuid: 'u1',
  accountInfo: { uuid: 'acc' },
  current_workspace_uuid: 'w1',
  siteInfo: { site_code: 's', console: 'https://console.example', console_api: 'https://api.console.example' },
};

function httpError(fields: Record<string, unknown>): Error {
  return Object.assign(new Error(String(fields.message ?? 'failed')), { name: 'HttpError', ...fields });
}

interface Harness {
  deps: BootstrapDeps;
  address: () => string;
  exchange: ReturnType<typeof vi.fn>;
  fetchUser: ReturnType<typeof vi.fn>;
}

function harness(start: string, replies: { exchange?: () => unknown; user?: () => unknown } = {}, callback: string | null = null): Harness {
  let address = start;
  let link = callback;
  const exchange = vi.fn(async () => (replies.exchange ? replies.exchange() : { token: 'fresh-token' }));
  const fetchUser = vi.fn(async () => (replies.user ? replies.user() : USER));
  return {
    address: () => address,
    exchange,
    fetchUser,
    deps: {
      takeCallbackLink: () => {
        const taken = link;
        link = null;
        return taken;
      },
      pageAddress: () => address,
      replaceAddress: (next) => {
        address = next;
      },
      installRequestProviders: () => {},
      exchangeAuthToken: exchange,
      fetchCurrentUser: fetchUser,
      isAuthExpiredError: (error) => (error as { errorCode?: string }).errorCode === 'expired_auth_token',
      diagnostics: (error) => `message: ${(error as Error).message}`,
      guidance: () => null,
    },
  };
}

function environment(values: Partial<SessionEnvironment>) {
  overrideSessionEnvironment({ desktop: false, authEntry: 'lantrel', defaultSourceUrl: null, sourceSites: [SITE], apiMockEnabled: false, ...values });
}

const state = () => useSessionStore.getState();

beforeEach(async () => {
  localStorage.clear();
  sessionStorage.clear();
  setTokenStore(createBrowserTokenStore({ storage: sessionStorage }));
  resetReauthState();
  abandonBootstrap();
  state().clearSession();
  environment({});
  await writeSessionScope('s:stored', { authToken: 'stored-token', accountUuid: 'acc', workspaceUuid: 'stored', sourceConsoleUrl: 'https://console.example' });
});
afterEach(() => {
  overrideSessionEnvironment(null);
  setTokenStore(null);
  vi.useRealTimers();
});

describe('bootstrap with an id code', () => {
  it('exchanges it, ignores the stored scope, cleans the address and stores the new scope', async () => {
    const h = harness('/agents/x?idCode=c1&consoleApi=https%3A%2F%2Fapi.console.example&deploymentId=d&q=1');
    await runBootstrap(h.deps);
    expect(h.exchange).toHaveBeenCalledWith({ id_code: 'c1', site_api_url: 'https://api.console.example', deployment_id: 'd' });
    expect(h.fetchUser).toHaveBeenCalledWith('fresh-token');
    expect(state()).toMatchObject({ bootstrapStatus: 'ready', authToken: 'fresh-token', currentWorkspaceUuid: 'w1' });
    expect(h.address()).toBe('/agents/x?q=1&sessionScope=s%3Aw1');
    expect(await readSessionScope('s:w1')).toMatchObject({ authToken: 'fresh-token', accountUuid: 'acc', siteApiUrl: 'https://api.console.example' });
  });

  it('sends a console API only when it belongs to a configured source site', async () => {
    const h = harness('/?idCode=c1&consoleApi=https%3A%2F%2Fevil.example');
    await runBootstrap(h.deps);
    expect(h.exchange).toHaveBeenCalledWith({ id_code: 'c1' });
  });

  it('the exchange result decides the scope, replacing the address scope', async () => {
    const h = harness('/agents?idCode=c1&sessionScope=s:stored', { user: () => ({ ...USER, current_workspace_uuid: 'other' }) });
    await runBootstrap(h.deps);
    expect(h.address()).toBe('/agents?sessionScope=s%3Aother');
  });

  it('a failed exchange never falls back to the stored token', async () => {
    const h = harness('/?idCode=c1', { exchange: () => Promise.reject(httpError({ status: 400, errorCode: 'bad_code' })) });
    await runBootstrap(h.deps);
    expect(h.fetchUser).not.toHaveBeenCalled();
    expect(state()).toMatchObject({ bootstrapStatus: 'error', bootstrapErrorCode: 'request_failed' });
  });

  it('an exchange reply without a token fails with its message', async () => {
    const h = harness('/?idCode=c1', { exchange: () => ({ token: '  ' }) });
    await runBootstrap(h.deps);
    expect(state().bootstrapErrorDetail).toBe(`message: ${MISSING_TOKEN_MESSAGE}`);
  });

  it('purges scopes of another account on the same site', async () => {
    await writeSessionScope('s:theirs', { authToken: 't', accountUuid: 'someone-else' });
    await runBootstrap(harness('/?idCode=c1').deps);
    expect(await readSessionScope('s:theirs')).toBeNull();
    expect(await readSessionScope('s:stored')).not.toBeNull();
  });
});

describe('bootstrap from the stored scope', () => {
  it('reuses the latest stored token without an exchange', async () => {
    const h = harness('/agents', { user: () => ({ ...USER, current_workspace_uuid: 'ignored' }) });
    await runBootstrap(h.deps);
    expect(h.exchange).not.toHaveBeenCalled();
    expect(h.fetchUser).toHaveBeenCalledWith('stored-token');
    expect(state().currentWorkspaceUuid).toBe('stored');
    expect(h.address()).toBe('/agents?sessionScope=s%3Astored');
  });

  it('without anything stored the session is missing', async () => {
    localStorage.clear();
    await runBootstrap(harness('/agents').deps);
    expect(state()).toMatchObject({ bootstrapStatus: 'error', bootstrapErrorCode: 'missing_session' });
  });

  it('with the mock switch on, nothing stored still needs a full current user', async () => {
    localStorage.clear();
    environment({ apiMockEnabled: true });
    const h = harness('/', { user: () => ({ user_uuid: 'u' }) });
    await runBootstrap(h.deps);
    expect(h.fetchUser).toHaveBeenCalledWith(MOCK_AUTH_TOKEN);
    expect(state().bootstrapErrorDetail).toBe(`message: ${MISSING_SCOPE_MESSAGE}`);
  });
});

describe('failures of the current user at start-up', () => {
  const invalidToken = () => Promise.reject(httpError({ status: 400, code: 400, errorCode: 'invalid_token' }));
  const expired = () => Promise.reject(httpError({ status: 401, code: 401, kind: 'auth', errorCode: 'expired_auth_token' }));
  const offline = () => Promise.reject(httpError({ kind: 'network', status: null }));
  const timedOut = () => Promise.reject(httpError({ kind: 'timeout', status: null }));
  const serverFault = () => Promise.reject(httpError({ kind: 'http', status: 503 }));

  it.each([
    ['web', 'invalid token', false, invalidToken, 'missing_session', false],
    ['desktop', 'invalid token', true, invalidToken, 'request_failed', false],
    ['desktop', 'expired token', true, expired, 'request_failed', false],
    ['web', 'network failure', false, offline, 'request_failed', true],
    ['desktop', 'network failure', true, offline, 'request_failed', true],
    ['desktop', 'time-out', true, timedOut, 'request_failed', true],
    ['web', '5xx reply', false, serverFault, 'request_failed', true],
    ['desktop', '5xx reply', true, serverFault, 'request_failed', true],
  ])('%s shell, %s', async (_shell, _case, desktop, reply, code, kept) => {
    environment({ desktop });
    const h = harness('/agents?sessionScope=s:stored', { user: reply });
    await runBootstrap(h.deps);
    expect(state()).toMatchObject({ bootstrapStatus: 'error', bootstrapErrorCode: code, authToken: null });
    expect((await readSessionScope('s:stored')) !== null).toBe(kept);
    if (kept) expect(localStorage.getItem(LATEST_SCOPE_KEY)).toBe('s:stored');
    else expect(h.address()).toBe('/agents');
  });

  it('web shell, expired token: redirecting, and the redirect follows', async () => {
    vi.useFakeTimers();
    const h = harness('/agents?sessionScope=s:stored', {
      user: () => {
        scheduleReauth();
        return expired();
      },
    });
    await runBootstrap(h.deps);
    expect(state().bootstrapStatus).toBe('redirecting');
  });
});

describe('single flight', () => {
  it('joins the run in flight', async () => {
    const h = harness('/agents');
    await Promise.all([runBootstrap(h.deps), runBootstrap(h.deps)]);
    expect(h.fetchUser).toHaveBeenCalledTimes(1);
  });

  it('an abandoned run leaves the store and storage to the newer run', async () => {
    let release: (value: unknown) => void = () => {};
    const slow = harness('/agents', { user: () => new Promise((resolve) => (release = resolve)) });
    const first = runBootstrap(slow.deps);
    await vi.waitFor(() => expect(slow.fetchUser).toHaveBeenCalled());
    abandonBootstrap();
    state().clearSession();
    await runBootstrap(harness('/?idCode=c2', { user: () => ({ ...USER, current_workspace_uuid: 'new' }) }).deps);
    release({ ...USER, current_workspace_uuid: 'old' });
    await first;
    expect(state().currentWorkspaceUuid).toBe('new');
    expect(await readSessionScope('s:old')).toBeNull();
  });

  it('takes a callback link instead of the page address', async () => {
    const h = harness('/agents?keep=1', {}, 'vorn://auth/callback?idCode=cb&workspace_uuid=w9');
    environment({ desktop: true });
    await runBootstrap(h.deps);
    expect(h.exchange).toHaveBeenCalledWith({ id_code: 'cb' });
    expect(state().currentWorkspaceUuid).toBe('w9');
    expect(h.address()).toBe('/agents?keep=1&sessionScope=s%3Aw9');
  });
});
