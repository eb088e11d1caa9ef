import { exchangeAuthTokenReply } from '../../api/replies';
import { accountUuidOf, consoleApiOf, consoleUrlOf, currentUserSchema, resolveWorkspaceUuid, siteCodeOf, type CurrentUser } from '../currentUser';
import { nativeTokenClaims } from '../nativeSignIn';
import { cancelReauth, canReauth } from '../reauth';
import { parseBootstrapParams, sessionScopeIdOf, trimmedOrNull, withSessionScopeParam, withoutSessionParams } from '../scopeAddress';
import {
  clearLatestSessionScope,
  deleteSessionScope,
  purgeOtherAccountScopes,
  readSessionScope,
  resolveSessionScopeId,
  writeSessionScope,
} from '../scopeRecords';
import { sessionEnvironment, type SourceSiteInfo } from '../sessionEnvironment';
import { useSessionStore, type BootstrapErrorFeedback } from '../sessionStore';
import { isAuthenticationFailure, isInvalidSessionError, isTransientFailure, failureStatus } from './bootstrapErrors';

// The bootstrap: establish a session from a one-time id code, else from the stored scope, load
// the current user, store the scope and let the application render. Only the newest run may
// touch the store or storage; a run abandoned for a newer callback link ends silently.

export const MISSING_TOKEN_MESSAGE = 'idCode 换取 token 失败：响应中缺少 token';
export const MISSING_SCOPE_MESSAGE = 'Missing site_code or workspace uuid for session scope';
export const MISSING_ACCOUNT_MESSAGE = 'Missing account uuid for session scope';
/** Placeholder token of the mock backend; it grants nothing anywhere else. */
export const MOCK_AUTH_TOKEN = 'mock-local-token';

export interface ExchangeQuery {
  id_code: string;
  site_api_url?: string;
  deployment_id?: string;
}

export interface BootstrapDeps {
  /** The sign-in callback link this run may use (already admitted), or null. */
  takeCallbackLink(): string | null;
  /** The in-app address: path, query and fragment. */
  pageAddress(): string;
  replaceAddress(location: string): void;
  installRequestProviders(): void;
  exchangeAuthToken(query: ExchangeQuery): Promise<unknown>;
  fetchCurrentUser(token: string): Promise<unknown>;
  isAuthExpiredError(error: unknown): boolean;
  diagnostics(error: unknown): string | null;
  guidance(error: unknown): BootstrapErrorFeedback | null;
}

export function tokenFromExchange(reply: unknown): string {
  const token = trimmedOrNull(exchangeAuthTokenReply.parse(reply).token);
  if (!token) throw new Error(MISSING_TOKEN_MESSAGE);
  return token;
}

function normalisedUrl(value: string): string | null {
  try {
    return new URL(value).href.replace(/\/$/, '');
  } catch {
    return null;
  }
}

/** A console API named by an address counts only when it is one of the configured source sites. */
export function trustedSiteApiUrl(value: string | null, sites: readonly SourceSiteInfo[]): string | null {
  const wanted = value ? normalisedUrl(value) : null;
  if (!wanted) return null;
  return sites.some((site) => normalisedUrl(site.consoleApiUrl) === wanted) ? value : null;
}

/** Back to a clean start: no pending redirect, the scope forgotten, the address without session parameters. */
export async function resetToSignIn(scopeId: string | null, deps: Pick<BootstrapDeps, 'pageAddress' | 'replaceAddress'>): Promise<void> {
  cancelReauth();
  await deleteSessionScope(scopeId);
  clearLatestSessionScope();
  deps.replaceAddress(withoutSessionParams(deps.pageAddress()));
}

let epoch = 0;
let inFlight: Promise<void> | null = null;

/** Starts a bootstrap, or joins the one in flight. */
export function runBootstrap(deps: BootstrapDeps): Promise<void> {
  if (inFlight) return inFlight;
  const runEpoch = ++epoch;
  const run = bootstrapOnce(deps, () => runEpoch === epoch).finally(() => {
    if (inFlight === run) inFlight = null;
  });
  inFlight = run;
  return run;
}

/** Forgets the run in flight: its outcome will be dropped, and the next start begins afresh. */
export function abandonBootstrap(): void {
  epoch += 1;
  inFlight = null;
}

async function bootstrapOnce(deps: BootstrapDeps, current: () => boolean): Promise<void> {
  const env = sessionEnvironment();
  const store = useSessionStore.getState;
  const callbackLink = deps.takeCallbackLink();
  const fromPage = callbackLink === null;
  const params = parseBootstrapParams(callbackLink ?? deps.pageAddress());
  const idCode = params.idCode;
  const scopeId = resolveSessionScopeId(params.sessionScopeId, { includeLatest: !idCode });
  const record = await readSessionScope(scopeId);
  if (!current()) return;
  const storedSession = !idCode && record?.authToken ? record : null;

  deps.installRequestProviders();
  if (fromPage && params.urlChanged) deps.replaceAddress(params.nextLocation);
  store().startBootstrap();

  let token: string | null = storedSession?.authToken ?? null;
  let tokenInStore = false;
  try {
    if (idCode) {
      const query: ExchangeQuery = { id_code: idCode };
      const siteApiUrl = trustedSiteApiUrl(params.siteApiUrl, env.sourceSites);
      if (siteApiUrl) query.site_api_url = siteApiUrl;
      if (params.deploymentId) query.deployment_id = params.deploymentId;
      token = tokenFromExchange(await deps.exchangeAuthToken(query));
      if (!current()) return;
    }
    if (!token && env.apiMockEnabled) token = MOCK_AUTH_TOKEN;
    if (!token) {
      store().failBootstrap('missing_session');
      return;
    }
    store().setAuthToken(token);
    tokenInStore = true;
    const reply = await deps.fetchCurrentUser(token);
    if (!current()) return;
    const currentUser: CurrentUser = currentUserSchema.parse(reply);

    const workspaceUuid = resolveWorkspaceUuid(params.workspaceUuid ?? storedSession?.workspaceUuid, currentUser);
    const siteCode = siteCodeOf(currentUser);
    const accountUuid = accountUuidOf(currentUser);
    const newScopeId = sessionScopeIdOf(siteCode, workspaceUuid);
    if (!newScopeId || !workspaceUuid) throw new Error(MISSING_SCOPE_MESSAGE);
    if (!accountUuid) throw new Error(MISSING_ACCOUNT_MESSAGE);

    await purgeOtherAccountScopes(siteCode, accountUuid, newScopeId);
    if (!current()) return;
    const claims = nativeTokenClaims(token);
    await writeSessionScope(newScopeId, {
      authSource: claims ? 'native' : null,
      deploymentId: claims?.deploymentId ?? null,
      accountUuid,
      authToken: token,
      siteApiUrl: consoleApiOf(currentUser),
      sourceConsoleUrl: consoleUrlOf(currentUser),
      workspaceUuid,
    });
    if (!current()) return;
    deps.replaceAddress(withSessionScopeParam(deps.pageAddress(), newScopeId));
    store().finishBootstrap({ authToken: token, currentUser, currentWorkspaceUuid: workspaceUuid });
  } catch (error) {
    if (!current()) return;
    await settleFailure(error, { deps, idCode, token, tokenInStore, hadStoredSession: storedSession !== null, scopeId, fromPage, env });
  }
}

interface FailureContext {
  deps: BootstrapDeps;
  idCode: string | null;
  token: string | null;
  tokenInStore: boolean;
  hadStoredSession: boolean;
  scopeId: string | null;
  fromPage: boolean;
  env: ReturnType<typeof sessionEnvironment>;
}

async function settleFailure(error: unknown, context: FailureContext): Promise<void> {
  const { deps, idCode, token, tokenInStore, hadStoredSession, scopeId, fromPage, env } = context;
  const store = useSessionStore.getState;
  const requestFailed = () => store().failBootstrap('request_failed', deps.diagnostics(error), deps.guidance(error));

  if (env.desktop && (idCode || (token && (tokenInStore || failureStatus(error) === 400)))) {
    // No automatic re-authentication at start-up in the desktop shell: the card offers the way
    // back. The stored scope is forgotten only when the backend refused the session itself; a
    // lost connection, a time-out or a server fault keeps it for the retry.
    cancelReauth();
    if (!isTransientFailure(error) && (isAuthenticationFailure(error) || isInvalidSessionError(error))) {
      await resetToSignIn(scopeId, deps);
    }
    requestFailed();
    return;
  }
  if (!idCode && hadStoredSession && isInvalidSessionError(error)) {
    cancelReauth();
    await deleteSessionScope(scopeId);
    if (fromPage) deps.replaceAddress(withSessionScopeParam(deps.pageAddress(), null));
    store().failBootstrap('missing_session');
    return;
  }
  if (deps.isAuthExpiredError(error) && canReauth()) {
    store().startBootstrapRedirecting();
    return;
  }
  requestFailed();
}
