import { z } from 'zod';

import '../../../../http/schemaPolicy';
import { createSessionShare, downloadCurrentSessionShareAttachment, fillPathTemplate, getCurrentSessionShare, getCurrentSessionShareMessages } from '../../../../api';
import { isHttpError, makeHttpError, resolveRequestUrl, sendHttpRequest, type QueryParams } from '../../../../http';
import type { A2aCall, ChatMessage, ChatTranslate, TaskInsightItem } from '../../../../chat';
import { normalizeSharedPage } from './sharedPage';

export const SHARE_HEADER = 'X-Session-Share-Token';
export const SHARE_CREATE_TIMEOUT_MS = 120_000;
export const SHARED_PAGE_SIZE = 100;

const shareSchema = z.object({
  token: z.string().min(1).max(512),
  short_url: z.string().max(2_048).optional().nullable(),
  captured_at: z.string().max(64).optional().nullable(),
  expires_at: z.string().max(64).optional().nullable(),
});

export interface SessionShare {
  token: string;
  shortUrl?: string;
  capturedAt?: string;
  expiresAt?: string;
}

export async function createShare(input: { sessionUuid: string; expiresAt: Date | null; shareBaseUrl: string }): Promise<SessionShare> {
  const reply = await createSessionShare(
    { session_uuid: input.sessionUuid },
    { expires_at: input.expiresAt ? input.expiresAt.toISOString() : null },
    { query: { share_base_url: input.shareBaseUrl }, timeoutMs: SHARE_CREATE_TIMEOUT_MS, showErrorToast: false },
  );
  const parsed = shareSchema.parse(reply);
  return {
    token: parsed.token,
    ...(parsed.short_url ? { shortUrl: parsed.short_url } : {}),
    ...(parsed.captured_at ? { capturedAt: parsed.captured_at } : {}),
    ...(parsed.expires_at ? { expiresAt: parsed.expires_at } : {}),
  };
}

const viewSchema = z.object({
  session: z
    .object({
      name: z.string().max(1_000).optional().nullable(),
      desc: z.string().max(10_000).optional().nullable(),
      participant_ids: z.array(z.string().max(300)).max(500).optional().nullable(),
      created_by: z.string().max(300).optional().nullable(),
    })
    .passthrough(),
  participant_info: z
    .array(z.object({ kind: z.string().max(64), uuid: z.string().max(300), name: z.string().max(1_000).optional().nullable() }).passthrough())
    .max(500)
    .optional()
    .nullable(),
  captured_at: z.string().max(64).optional().nullable(),
  expires_at: z.string().max(64).optional().nullable(),
});

export interface SharedSessionView {
  name?: string;
  description?: string;
  participantIds: string[];
  createdBy?: string;
  participants: { id: string; name: string }[];
  capturedAt?: string;
  expiresAtMs?: number;
}

const envelopeSchema = z.object({ success: z.literal(true), code: z.number().max(399), content: z.unknown() }).passthrough();

/**
 * A request of the public page: the share token is its only credential. It goes around the
 * envelope helper on purpose, which would add the signed-in user's token and workspace.
 */
async function shareRequest(path: string, token: string, query: QueryParams | undefined, signal: AbortSignal | undefined): Promise<unknown> {
  const reply = await sendHttpRequest<unknown>(path, {
    method: 'GET',
    responseType: 'json',
    credentials: 'omit',
    headers: { [SHARE_HEADER]: token },
    showErrorToast: false,
    ...(query ? { query } : {}),
    ...(signal ? { signal } : {}),
  });
  const parsed = envelopeSchema.safeParse(reply);
  if (parsed.success) return parsed.data.content;
  throw makeHttpError({ message: 'share request failed', translationKey: 'httpError.business', method: 'GET', url: resolveRequestUrl(path, query), body: reply, showErrorToast: false });
}

export async function fetchSharedSession(token: string, signal?: AbortSignal): Promise<SharedSessionView> {
  const parsed = viewSchema.parse(await shareRequest(getCurrentSessionShare.path, token, undefined, signal));
  const participants = (parsed.participant_info ?? []).map((entry) => ({ id: `${entry.kind}:${entry.uuid}`, name: entry.name ?? '' }));
  const participantIds = parsed.session.participant_ids ?? [];
  const expires = parsed.expires_at ? Date.parse(parsed.expires_at) : Number.NaN;
  return {
    ...(parsed.session.name ? { name: parsed.session.name } : {}),
    ...(parsed.session.desc ? { description: parsed.session.desc } : {}),
    participantIds,
    ...(parsed.session.created_by ? { createdBy: parsed.session.created_by } : {}),
    participants: participantIds.map((id) => ({ id, name: participants.find((entry) => entry.id === id)?.name || id })),
    ...(parsed.captured_at ? { capturedAt: parsed.captured_at } : {}),
    ...(Number.isFinite(expires) ? { expiresAtMs: expires } : {}),
  };
}

export interface SharedMessagesPage {
  messages: ChatMessage[];
  a2aCalls: A2aCall[];
  taskInsights: TaskInsightItem[];
  hasMore: boolean;
  nextBeforeId?: string;
}

export async function fetchSharedSessionMessages(token: string, translate: ChatTranslate, beforeId: string | undefined, signal?: AbortSignal): Promise<SharedMessagesPage> {
  const reply = await shareRequest(getCurrentSessionShareMessages.path, token, { limit: SHARED_PAGE_SIZE, ...(beforeId ? { before_id: beforeId } : {}) }, signal);
  return normalizeSharedPage(reply, translate, beforeId);
}

export async function fetchSharedAttachment(token: string, assetUuid: string, signal?: AbortSignal): Promise<Blob> {
  const url = fillPathTemplate(downloadCurrentSessionShareAttachment.path, { asset_uuid: assetUuid });
  return sendHttpRequest<Blob>(url, { method: 'GET', responseType: 'blob', credentials: 'omit', headers: { [SHARE_HEADER]: token }, showErrorToast: false, ...(signal ? { signal } : {}) });
}

export function isShareUnavailable(error: unknown): boolean {
  return isHttpError(error) && (error.status === 404 || error.status === 410);
}
