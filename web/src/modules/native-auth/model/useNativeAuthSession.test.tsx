// @vitest-environment jsdom
import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { HttpError } from '../../../http';
import { readSessionScope } from '../../../session/scopeRecords';
import { createBrowserTokenStore, setTokenStore } from '../../../session/tokenStore';
import { MalformedAuthReply, parseAuthSession, type AuthApi } from '../api/authRequest';
import { authSitesSchema, type AuthSession, type AuthSitesReply } from '../api/authSchemas';
import { useNativeAuthSession } from './useNativeAuthSession';

const SITES: AuthSitesReply = authSitesSchema.parse({
  sites: [{ deployment_id: 'x' }, { deployment_id: 'y' }],
  default_deployment_id: 'x',
});

function base64Url(value: unknown): string {
  return btoa(JSON.stringify(value)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function token(claims: Record<string, unknown>): string {
  return `${base64Url({ alg: 'none' })}.${base64Url({ auth_source: 'native', deployment_id: 'x', account_uuid: 'acc', ...claims })}.sig`;
}

function httpError(errorCode: string, status = 400): HttpError {
  return new HttpError({
    message: errorCode,
    kind: 'business',
    status,
    statusText: null,
    code: status,
    errorCode,
    backendMessage: null,
    traceId: null,
    retryAfterSeconds: null,
    translationKey: null,
    data: null,
    method: 'POST',
    url: '/api/v1/auth/x',
    notify: false,
  });
}

function fakeApi(session: AuthSession, replies: Record<string, (body: Record<string, unknown>) => unknown>) {
  const posts: string[] = [];
  const api: AuthApi = {
    fetchAuthSites: vi.fn(async () => SITES),
    fetchAuthSession: vi.fn(async () => session),
    postAuthAction: vi.fn(async (action: string, body: Record<string, unknown>) => {
      posts.push(action);
      const reply = replies[action];
      if (!reply) throw new Error(`unexpected ${action}`);
      return parseAuthSession(await reply(body));
    }) as AuthApi['postAuthAction'],
    fetchCaptcha: vi.fn(),
    requestSmsCode: vi.fn(),
    csrfValue: () => 'c',
  };
  return { api, posts };
}

async function loaded(api: AuthApi, requestedSite: string | null = null, navigate = vi.fn()) {
  const hook = renderHook(() => useNativeAuthSession({ requestedSite, returnTo: '/agents?x=1', api, navigate }));
  await waitFor(() => expect(hook.result.current.busy).toBe(false));
  return { hook, navigate };
}

describe('useNativeAuthSession', () => {
  beforeEach(() => {
    localStorage.clear();
    sessionStorage.clear();
    setTokenStore(createBrowserTokenStore({ storage: sessionStorage }));
  });
  afterEach(() => setTokenStore(null));

  it('starts anonymous on the requested site when the service holds another site’s session', async () => {
    const { api } = fakeApi({ state: 'mfa_verify_required', deployment_id: 'y' }, {});
    const { hook } = await loaded(api, 'x');
    expect(hook.result.current.site?.deployment_id).toBe('x');
    expect(hook.result.current.session.state).toBe('anonymous');
  });

  it('takes the session’s own site when none is requested', async () => {
    const { api } = fakeApi({ state: 'mfa_verify_required', deployment_id: 'y' }, {});
    const { hook } = await loaded(api);
    expect(hook.result.current.site?.deployment_id).toBe('y');
    expect(hook.result.current.session.state).toBe('mfa_verify_required');
  });

  it.each([
    ['no state', { deployment_id: 'x' }, 'unavailable', 'requestFailed'],
    ['a token that is no string', { state: 'ready', token: 7 }, 'unavailable', 'requestFailed'],
    ['ready without token', { state: 'ready' }, 'unavailable', 'requestFailed'],
    ['a token without workspace claim', { state: 'ready', token: token({}) }, 'unavailable', 'requestFailed'],
  ])('a sign-in reply with %s fails and keeps the form', async (_name, reply, code, messageKey) => {
    const { api } = fakeApi({ state: 'anonymous' }, { 'pelisk/login': () => reply });
    const { hook, navigate } = await loaded(api);
    await act(() => hook.result.current.submit('pelisk/login', {}));
    expect(hook.result.current.error).toEqual({ code, messageKey });
    expect(hook.result.current.session.state).toBe('anonymous');
    expect(hook.result.current.busy).toBe(false);
    expect(navigate).not.toHaveBeenCalled();
  });

  it('enters the workspace after sign-in and leaves for the return address with the stored scope', async () => {
    const { api, posts } = fakeApi(
      { state: 'anonymous' },
      {
        'pelisk/login': () => ({ state: 'workspace_required', deployment_id: 'x', account_uuid: 'acc' }),
        'workspace/select': () => ({ state: 'ready', deployment_id: 'x', token: token({ workspace_uuid: 'ws-1' }) }),
      },
    );
    const { hook, navigate } = await loaded(api);
    await act(() => hook.result.current.submit('pelisk/login', {}));
    await waitFor(() => expect(hook.result.current.error ?? navigate.mock.calls).toEqual([['/agents?x=1&sessionScope=x%3Aws-1']]));
    expect(await readSessionScope('x:ws-1')).toMatchObject({ workspaceUuid: 'ws-1', accountUuid: 'acc', authSource: 'native' });
    expect(posts).toEqual(['pelisk/login', 'workspace/select']);
    expect(hook.result.current.busy).toBe(true);
  });

  it.each([
    ['a token without workspace claim', () => ({ state: 'ready', token: token({}) }), 'workspace_entry_failed', 'workspaceEntryFailed'],
    ['another account', () => ({ state: 'no_accessible_workspace', deployment_id: 'x', account_uuid: 'other', reason: 'empty' }), 'workspace_entry_failed', 'workspaceEntryFailed'],
    ['a listed failure', () => Promise.reject(httpError('workspace_list_failed', 500)), 'workspace_list_failed', 'workspaceListFailed'],
  ])('a workspace entry with %s fails', async (_name, reply, code, messageKey) => {
    const { api } = fakeApi({ state: 'workspace_required', deployment_id: 'x', account_uuid: 'acc' }, { 'workspace/select': reply });
    const { hook } = await loaded(api);
    await waitFor(() => expect(hook.result.current.workspaceStatus).toBe('failed'));
    expect(hook.result.current.error).toEqual({ code, messageKey });
  });

  it.each([
    ['empty with free creation', { reason: 'empty', can_provision_free_workspace: true }, 'empty'],
    ['empty without free creation', { reason: 'empty', can_provision_free_workspace: false }, 'restricted'],
    ['locked', { reason: 'workspace_locked', can_provision_free_workspace: true }, 'restricted'],
  ])('no accessible workspace, %s, is %s', async (_name, fields, status) => {
    const { api } = fakeApi(
      { state: 'workspace_required', deployment_id: 'x', account_uuid: 'acc' },
      { 'workspace/select': () => ({ state: 'no_accessible_workspace', deployment_id: 'x', account_uuid: 'acc', ...fields }) },
    );
    const { hook } = await loaded(api);
    await waitFor(() => expect(hook.result.current.workspaceStatus).toBe(status));
    expect(hook.result.current.workspaceReason).toBe(fields.reason);
  });

  it('ignores a second submit while one runs', async () => {
    let release: (value: unknown) => void = () => undefined;
    const { api, posts } = fakeApi({ state: 'anonymous' }, { 'pelisk/login': () => new Promise((resolve) => (release = resolve)) });
    const { hook } = await loaded(api);
    let first: Promise<unknown> = Promise.resolve();
    act(() => {
      first = hook.result.current.submit('pelisk/login', {});
      void hook.result.current.submit('pelisk/login', {});
    });
    await act(async () => {
      release({ state: 'mfa_verify_required', deployment_id: 'x' });
      await first;
    });
    expect(posts).toEqual(['pelisk/login']);
  });

  it('re-reads the session after a failed activation: anonymous means the invitation session expired', async () => {
    const { api } = fakeApi({ state: 'invite_required', deployment_id: 'x' }, { 'waitlist/activate': () => Promise.reject(httpError('invite_code_invalid')) });
    const { hook } = await loaded(api);
    vi.mocked(api.fetchAuthSession).mockResolvedValueOnce({ state: 'anonymous' });
    await act(() => hook.result.current.submit('waitlist/activate', {}));
    expect(hook.result.current.session.state).toBe('anonymous');
    expect(hook.result.current.error).toEqual({ code: 'invite_session_expired', messageKey: 'inviteSessionExpired' });
  });

  it('falls back to anonymous when both the activation (401) and the re-read fail', async () => {
    const { api } = fakeApi({ state: 'invite_required', deployment_id: 'x' }, { 'waitlist/activate': () => Promise.reject(httpError('login_session_expired', 401)) });
    const { hook } = await loaded(api);
    vi.mocked(api.fetchAuthSession).mockRejectedValueOnce(new MalformedAuthReply('session'));
    await act(() => hook.result.current.submit('waitlist/activate', {}));
    expect(hook.result.current.session.state).toBe('anonymous');
    expect(hook.result.current.error?.messageKey).toBe('sessionExpired');
  });

  it('leaves no site when loading fails, and Retry loads again', async () => {
    const { api } = fakeApi({ state: 'anonymous' }, {});
    vi.mocked(api.fetchAuthSites).mockRejectedValueOnce(httpError('server_error', 503));
    const { hook } = await loaded(api);
    expect(hook.result.current.site).toBeNull();
    expect(hook.result.current.error).toEqual({ code: 'server_error', messageKey: 'noSites' });
    act(() => hook.result.current.retry());
    await waitFor(() => expect(hook.result.current.site?.deployment_id).toBe('x'));
    expect(hook.result.current.error).toBeNull();
  });
});
