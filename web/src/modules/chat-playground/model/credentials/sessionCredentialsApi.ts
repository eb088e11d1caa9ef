import { z } from 'zod';

import '../../../../http/schemaPolicy';
import { fillPathTemplate, getSessionCredentials, requestEnvelope } from '../../../../api';
import { isHttpError } from '../../../../http';
import { bytesToBase64, CredentialError, validateCredential, type CredentialErrorReason, type CredentialInput, type CredentialKind } from './credentialValidation';

export interface CredentialScope {
  sessionUuid: string;
  agentUuid: string;
  workspaceUuid: string;
}

export interface ListedCredential {
  name: string;
  kind: CredentialKind;
}

export const CREDENTIAL_TIMEOUT_MS = 15_000;
const LISTED_MAX = 500;

const replySchema = z.object({
  code: z.unknown(),
  credentials: z.unknown().optional(),
});
const rowSchema = z.object({ name: z.string().min(1).max(128), kind: z.enum(['text', 'file']) });

const ERROR_REASONS: Readonly<Record<string, CredentialErrorReason>> = {
  agent_offline: 'offline',
  credentials_unsupported: 'unsupported',
  permission_denied: 'permission',
  session_not_writable: 'permission',
  invalid_request_body: 'invalid',
  credential_rejected: 'invalid',
  credential_invalid: 'invalid',
  credential_limit: 'invalid',
};

function reasonOf(error: unknown): CredentialErrorReason {
  if (error instanceof CredentialError) return error.reason;
  if (isHttpError(error) && error.errorCode && ERROR_REASONS[error.errorCode]) return ERROR_REASONS[error.errorCode] as CredentialErrorReason;
  return 'unconfirmed';
}

function completeScope(scope: CredentialScope): CredentialScope {
  const trimmed = { sessionUuid: scope.sessionUuid.trim(), agentUuid: scope.agentUuid.trim(), workspaceUuid: scope.workspaceUuid.trim() };
  if (!trimmed.sessionUuid || !trimmed.agentUuid || !trimmed.workspaceUuid) throw new CredentialError('permission');
  return trimmed;
}

type Request =
  | { method: 'GET' }
  | { method: 'PUT'; credential: CredentialInput }
  | { method: 'DELETE'; name: string };

function wireBody(credential: CredentialInput): Record<string, string> {
  return credential.kind === 'text'
    ? { name: credential.name, kind: 'text', value: credential.value }
    : { name: credential.name, kind: 'file', data: bytesToBase64(credential.bytes) };
}

/**
 * The one request of the secrets dialog. Values only ever travel in the PUT body: the reply,
 * errors and logs carry names and kinds, and nothing is cached on the way.
 */
export async function requestSessionCredentials(scope: CredentialScope, request: Request, signal?: AbortSignal): Promise<ListedCredential[]> {
  const { sessionUuid, agentUuid, workspaceUuid } = completeScope(scope);
  if (request.method === 'PUT') {
    const invalid = validateCredential(request.credential);
    if (invalid) throw new CredentialError(invalid);
  }
  const url = fillPathTemplate(getSessionCredentials.path, { session_uuid: sessionUuid });
  const query: Record<string, string> = { agent_uuid: agentUuid, workspace_uuid: workspaceUuid };
  if (request.method === 'DELETE') query.name = request.name;
  let reply: unknown;
  try {
    reply = await requestEnvelope(
      url,
      {
        method: request.method,
        query,
        headers: { 'Cache-Control': 'no-store' },
        ...(request.method === 'PUT' ? { body: wireBody(request.credential) } : {}),
      },
      { workspaceUuid, showErrorToast: false, timeoutMs: CREDENTIAL_TIMEOUT_MS, ...(signal ? { signal } : {}) },
    );
  } catch (error) {
    if (signal?.aborted) throw error;
    throw new CredentialError(reasonOf(error));
  }
  const parsed = replySchema.safeParse(reply);
  if (!parsed.success || parsed.data.code !== 'ok') throw new CredentialError('unconfirmed');
  const rows = parsed.data.credentials;
  if (rows === undefined || rows === null) return [];
  if (!Array.isArray(rows)) throw new CredentialError('unconfirmed');
  const listed: ListedCredential[] = [];
  for (const row of rows.slice(0, LISTED_MAX)) {
    const entry = rowSchema.safeParse(row);
    if (entry.success) listed.push({ name: entry.data.name, kind: entry.data.kind });
  }
  return listed;
}

export const listSessionCredentials = (scope: CredentialScope, signal?: AbortSignal) => requestSessionCredentials(scope, { method: 'GET' }, signal);
export const saveSessionCredential = (scope: CredentialScope, credential: CredentialInput, signal?: AbortSignal) =>
  requestSessionCredentials(scope, { method: 'PUT', credential }, signal);
export const deleteSessionCredential = (scope: CredentialScope, name: string, signal?: AbortSignal) =>
  requestSessionCredentials(scope, { method: 'DELETE', name }, signal);
