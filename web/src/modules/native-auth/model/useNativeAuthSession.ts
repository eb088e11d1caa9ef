// The account pages' state machine. The sign-in service's `state` decides every step; the page
// adds the workspace entry status, one submit at a time, and the error that names a failure.
import { useCallback, useEffect, useRef, useState } from 'react';

import { completeNativeLogin, rememberedNativeWorkspace } from '../../../session/nativeSignIn';
import { authApi, authErrorCode, isUnauthorized, MalformedAuthReply, type AuthAction, type AuthApi } from '../api/authRequest';
import { ANONYMOUS_SESSION, type AuthSession, type AuthSite, type AuthSitesReply } from '../api/authSchemas';
import { authErrorMessageKey, SESSION_EXPIRY_CODES } from './authMessages';

export type WorkspaceStatus = 'checking' | 'empty' | 'restricted' | 'failed';

export interface AuthError {
  code: string;
  /** The toast title, fixed when the failure happened (it depends on where the page stood). */
  messageKey: string;
}

export interface NativeAuthSessionOptions {
  requestedSite: string | null;
  returnTo: string | null;
  api?: AuthApi;
  /** Leaves the page for the signed-in application (a full page load). */
  navigate?: (location: string) => void;
}

const loadLocation = (location: string) => window.location.assign(location);

export function useNativeAuthSession({ requestedSite, returnTo, api = authApi, navigate = loadLocation }: NativeAuthSessionOptions) {
  const [site, setSite] = useState<AuthSite | null>(null);
  const [policy, setPolicy] = useState<AuthSitesReply | null>(null);
  const [session, setSession] = useState<AuthSession>(ANONYMOUS_SESSION);
  // The outcome of entering a workspace, for the session and retry it was made for: any other
  // session (or a new retry) is "checking" until its own outcome arrives.
  const [workspace, setWorkspace] = useState<{ session: AuthSession; retry: number; status: WorkspaceStatus; reason: string | null } | null>(null);
  const [busy, setBusy] = useState(true);
  const [error, setErrorState] = useState<AuthError | null>(null);
  const [reload, setReload] = useState(0);
  const [workspaceRetry, setWorkspaceRetry] = useState(0);
  const submitting = useRef(false);
  const busyRef = useRef(true);
  const leaving = useRef(false);
  const siteRef = useRef<AuthSite | null>(null);
  const sessionRef = useRef<AuthSession>(ANONYMOUS_SESSION);
  useEffect(() => {
    siteRef.current = site;
    sessionRef.current = session;
  }, [site, session]);

  const markBusy = useCallback((value: boolean) => {
    busyRef.current = value || leaving.current;
    setBusy(busyRef.current);
  }, []);

  const fail = useCallback((code: string, state: string, hasSite: boolean) => {
    setErrorState({ code, messageKey: authErrorMessageKey(code, { hasSite, state }) });
  }, []);

  /** A "ready" reply leaves the page; any other reply becomes the session. Answers whether it left. */
  const applyReply = useCallback(
    async (reply: AuthSession): Promise<boolean> => {
      if (reply.state === 'ready') {
        if (!reply.token) throw new MalformedAuthReply('ready without token');
        const location = await completeNativeLogin(reply.token, returnTo);
        leaving.current = true;
        navigate(location);
        return true;
      }
      setSession(reply);
      return false;
    },
    [navigate, returnTo],
  );

  // Loading: sites and session together; a session of another site than the one shown is not used.
  useEffect(() => {
    let current = true;
    const controller = new AbortController();
    markBusy(true);
    void (async () => {
      try {
        const [sites, loaded] = await Promise.all([
          api.fetchAuthSites(controller.signal),
          api.fetchAuthSession(requestedSite, controller.signal),
        ]);
        if (!current) return;
        const siteId =
          requestedSite ?? (loaded.state !== 'anonymous' ? loaded.deployment_id : undefined) ?? sites.default_deployment_id;
        const chosen = sites.sites.find((candidate) => candidate.deployment_id === siteId) ?? null;
        setPolicy(sites);
        setSite(chosen);
        const usable = chosen !== null && loaded.deployment_id === chosen.deployment_id;
        const left = await applyReply(usable ? loaded : ANONYMOUS_SESSION);
        if (left || !current) return;
        if (usable && loaded.state === 'workspace_required') return;
      } catch (failure) {
        if (!current) return;
        setSite(null);
        setSession(ANONYMOUS_SESSION);
        fail(authErrorCode(failure), 'anonymous', false);
      }
      if (current) markBusy(false);
    })();
    return () => {
      current = false;
      controller.abort();
    };
  }, [api, applyReply, fail, markBusy, reload, requestedSite]);

  // Workspace entry, whenever the service asks for a workspace (and on every workspace retry).
  useEffect(() => {
    if (session.state !== 'workspace_required') return;
    const deploymentId = session.deployment_id;
    if (!deploymentId) return;
    let current = true;
    const settle = (status: WorkspaceStatus, reason: string | null = null) =>
      setWorkspace({ session, retry: workspaceRetry, status, reason });
    markBusy(true);
    void (async () => {
      try {
        const accountUuid = session.account_uuid;
        if (!accountUuid) throw new Error('Login session has no account');
        const reply = await api.postAuthAction('workspace/select', {
          deployment_id: deploymentId,
          preferred_workspace_uuid: rememberedNativeWorkspace(deploymentId, accountUuid) ?? '',
        });
        if (!current) return;
        if (reply.state === 'no_accessible_workspace') {
          if (reply.account_uuid !== accountUuid || reply.deployment_id !== deploymentId) {
            throw new Error('Workspace account changed');
          }
          const reason = reply.reason ?? null;
          settle(reply.can_provision_free_workspace === true && reason === 'empty' ? 'empty' : 'restricted', reason);
        } else if (await applyReply(reply)) {
          return;
        }
      } catch (failure) {
        if (!current) return;
        settle('failed');
        fail(authErrorCode(failure, 'workspace_entry_failed'), 'workspace_required', siteRef.current !== null);
      }
      if (current) markBusy(false);
    })();
    return () => {
      current = false;
    };
  }, [api, applyReply, fail, markBusy, session, workspaceRetry]);

  /** One action at a time; ignored while busy. Answers the reply when it became the session. */
  const submit = useCallback(
    async (action: AuthAction, body: Record<string, unknown>): Promise<AuthSession | null> => {
      if (busyRef.current || submitting.current) return null;
      submitting.current = true;
      markBusy(true);
      setErrorState(null);
      const stateAtSubmit = sessionRef.current.state;
      let keepBusy = false;
      try {
        const reply = await api.postAuthAction(action, body);
        keepBusy = await applyReply(reply);
        keepBusy ||= reply.state === 'workspace_required' && Boolean(reply.deployment_id);
        return reply;
      } catch (failure) {
        const hasSite = siteRef.current !== null;
        fail(authErrorCode(failure), stateAtSubmit, hasSite);
        if (action === 'waitlist/activate') await recoverActivation(failure);
        return null;
      } finally {
        submitting.current = false;
        if (!keepBusy) markBusy(false);
      }

      async function recoverActivation(first: unknown) {
        try {
          const fresh = await api.fetchAuthSession(siteRef.current?.deployment_id ?? null);
          if (await applyReply(fresh)) {
            keepBusy = true;
            return;
          }
          if (fresh.state === 'anonymous') fail('invite_session_expired', 'anonymous', siteRef.current !== null);
        } catch {
          if (isUnauthorized(first)) setSession(ANONYMOUS_SESSION);
        }
      }
    },
    [api, applyReply, fail, markBusy],
  );

  const retry = useCallback(() => {
    const code = error?.code ?? null;
    setErrorState(null);
    if ((code !== null && SESSION_EXPIRY_CODES.includes(code)) || sessionRef.current.state !== 'workspace_required') {
      setReload((count) => count + 1);
    } else {
      setWorkspaceRetry((count) => count + 1);
    }
  }, [error]);

  const settled = workspace !== null && workspace.session === session && workspace.retry === workspaceRetry;
  const workspaceStatus: WorkspaceStatus = settled ? workspace.status : 'checking';
  const workspaceReason = settled ? workspace.reason : null;
  return { site, policy, session, workspaceStatus, workspaceReason, busy, error, submit, retry };
}

export type NativeAuthSessionModel = ReturnType<typeof useNativeAuthSession>;
