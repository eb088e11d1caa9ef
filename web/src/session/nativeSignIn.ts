import { z } from 'zod';

import { looseRecord } from '../api/replies';
import { isAuthPagePath, sessionScopeIdOf, trimmedOrNull, withSessionScopeParam } from './scopeAddress';
import { writeSessionScope } from './scopeRecords';

// Helpers of the brand's own account pages: the claims of their tokens, where their login page
// lives, the remembered workspace per account and the idempotency id of a registration.

export interface NativeTokenClaims {
  deploymentId: string;
  accountUuid: string | null;
  workspaceUuid: string | null;
  siteCode: string;
}

const claimsSchema = looseRecord({
  auth_source: z.literal('native'),
  deployment_id: z.string(),
  account_uuid: z.unknown().optional(),
  workspace_uuid: z.unknown().optional(),
  site_code: z.unknown().optional(),
});

const stringOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);

function decodeBase64Url(segment: string): string {
  const base64 = segment.replace(/-/g, '+').replace(/_/g, '/');
  const padded = base64 + '='.repeat((4 - (base64.length % 4)) % 4);
  const binary = atob(padded);
  const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
  return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}

/** The claims of a native token, read without checking its signature: they only choose where the page goes. */
export function nativeTokenClaims(token: string | null | undefined): NativeTokenClaims | null {
  const segment = typeof token === 'string' ? token.split('.')[1] : undefined;
  if (!segment) return null;
  let payload: unknown;
  try {
    payload = JSON.parse(decodeBase64Url(segment));
  } catch {
    return null;
  }
  const parsed = claimsSchema.safeParse(payload);
  if (!parsed.success) return null;
  const claims = parsed.data;
  return {
    deploymentId: claims.deployment_id,
    accountUuid: stringOrNull(claims.account_uuid),
    workspaceUuid: stringOrNull(claims.workspace_uuid),
    siteCode: stringOrNull(claims.site_code) ?? claims.deployment_id,
  };
}

function pageOrigin(): string {
  return typeof window === 'undefined' ? 'http://localhost' : window.location.origin;
}

/** "/login" carrying the page to return to and the native site id. */
export function nativeLoginUrl(pageUrl: string, deploymentId?: string | null): string {
  let url: URL | null = null;
  try {
    url = new URL(pageUrl, pageOrigin());
  } catch {
    url = null;
  }
  const query = new URLSearchParams();
  if (url && !isAuthPagePath(url.pathname)) query.set('return_to', `${url.pathname}${url.search}${url.hash}`);
  const deployment = trimmedOrNull(deploymentId) ?? trimmedOrNull(url?.searchParams.get('deployment_id'));
  if (deployment) query.set('deployment_id', deployment);
  const search = query.toString();
  return search ? `/login?${search}` : '/login';
}

const WORKSPACE_KEY_PREFIX = 'vorn-native-workspace:';
const REGISTRATION_KEY = 'vorn-native-registration';

function workspaceKey(deploymentId: string, accountUuid: string): string {
  return `${WORKSPACE_KEY_PREFIX}${encodeURIComponent(deploymentId)}:${encodeURIComponent(accountUuid)}`;
}

export function rememberNativeWorkspace(claims: Pick<NativeTokenClaims, 'deploymentId' | 'accountUuid' | 'workspaceUuid'>): void {
  if (!claims.accountUuid || !claims.workspaceUuid) return;
  try {
    window.localStorage.setItem(workspaceKey(claims.deploymentId, claims.accountUuid), claims.workspaceUuid);
  } catch {
    // Only the convenience of offering this workspace first is lost.
  }
}

export function rememberedNativeWorkspace(deploymentId: string, accountUuid: string | null | undefined): string | null {
  if (!accountUuid) return null;
  try {
    return window.localStorage.getItem(workspaceKey(deploymentId, accountUuid));
  } catch {
    return null;
  }
}

/** Stores the scope of a native sign-in and answers the location to load next. */
export async function completeNativeLogin(token: string, returnTo?: string | null): Promise<string> {
  const claims = nativeTokenClaims(token);
  if (!claims?.workspaceUuid) throw new Error('Invalid native login result');
  try {
    window.sessionStorage.removeItem(REGISTRATION_KEY);
  } catch {
    // Nothing to clear.
  }
  const scopeId = sessionScopeIdOf(claims.siteCode, claims.workspaceUuid) ?? `${claims.siteCode}:${claims.workspaceUuid}`;
  await writeSessionScope(scopeId, {
    authToken: token,
    accountUuid: claims.accountUuid,
    workspaceUuid: claims.workspaceUuid,
    deploymentId: claims.deploymentId,
    authSource: 'native',
  });
  rememberNativeWorkspace(claims);
  let target = '/agents';
  if (returnTo) {
    try {
      const url = new URL(returnTo, pageOrigin());
      if (url.origin === pageOrigin() && !isAuthPagePath(url.pathname)) target = `${url.pathname}${url.search}${url.hash}`;
    } catch {
      // An unparsable return address is ignored.
    }
  }
  return withSessionScopeParam(target, scopeId);
}

const registrationEntry = z.object({ identity: z.string(), id: z.string().regex(/^[a-zA-Z0-9_-]{16,80}$/) });

export function nativeRegistrationId(identity: string): string {
  try {
    const stored = registrationEntry.safeParse(JSON.parse(window.sessionStorage.getItem(REGISTRATION_KEY) ?? 'null'));
    if (stored.success && stored.data.identity === identity) return stored.data.id;
  } catch {
    // Unparsable: replaced below.
  }
  const id = crypto.randomUUID();
  try {
    window.sessionStorage.setItem(REGISTRATION_KEY, JSON.stringify({ identity, id }));
  } catch {
    // Without storage every attempt gets a fresh id.
  }
  return id;
}
