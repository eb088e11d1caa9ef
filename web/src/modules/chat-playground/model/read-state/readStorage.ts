import { z } from 'zod';

import '../../../../http/schemaPolicy';

export interface ReadStateScope {
  workspaceUuid: string;
  userUuid: string;
  sessionUuid: string;
}

export const SEEN_MARK_PREFIX = 'vorn-front:chat-playground:seen:v1:';
export const SCROLL_ANCHOR_PREFIX = 'vorn-front:chat-playground:scroll-anchor:v1:';
/** Stored values above this size are not even parsed. */
const STORED_VALUE_MAX_CHARS = 2_048;

export function readStateScope(workspaceUuid?: string, userUuid?: string, sessionUuid?: string): ReadStateScope | undefined {
  const [w, u, s] = [workspaceUuid?.trim(), userUuid?.trim(), sessionUuid?.trim()];
  return w && u && s ? { workspaceUuid: w, userUuid: u, sessionUuid: s } : undefined;
}

function scopeSuffix(scope: ReadStateScope): string {
  return `${scope.workspaceUuid}:${scope.userUuid}:${scope.sessionUuid}`;
}

const messageIdSchema = z.string().trim().min(1).max(256);
const finite = z.number().finite();
const seenSchema = z.object({ lastSeenMessageId: messageIdSchema, updatedAt: finite, version: z.literal(1) });
const anchorSchema = z.object({
  isAtBottom: z.literal(true).optional(),
  messageId: messageIdSchema,
  offsetTop: finite,
  updatedAt: finite,
  version: z.literal(1),
});

export interface ScrollAnchor {
  isAtBottom: boolean;
  messageId: string;
  offsetTop: number;
}

function storageOf(kind: 'local' | 'session'): Storage | undefined {
  try {
    return kind === 'local' ? globalThis.localStorage : globalThis.sessionStorage;
  } catch {
    return undefined;
  }
}

function readStored<T>(kind: 'local' | 'session', key: string, schema: z.ZodType<T>): T | undefined {
  try {
    const raw = storageOf(kind)?.getItem(key);
    if (!raw || raw.length > STORED_VALUE_MAX_CHARS) return undefined;
    const parsed = schema.safeParse(JSON.parse(raw));
    return parsed.success ? parsed.data : undefined;
  } catch {
    return undefined;
  }
}

function writeStored(kind: 'local' | 'session', key: string, value: unknown): void {
  try {
    storageOf(kind)?.setItem(key, JSON.stringify(value));
  } catch {
    // A full or blocked store only loses a convenience.
  }
}

export function readSeenMark(scope: ReadStateScope): string | undefined {
  return readStored('local', SEEN_MARK_PREFIX + scopeSuffix(scope), seenSchema)?.lastSeenMessageId;
}

export function writeSeenMark(input: { scope: ReadStateScope; messageId: string }): void {
  const id = input.messageId.trim();
  if (!id || id.length > 256) return;
  writeStored('local', SEEN_MARK_PREFIX + scopeSuffix(input.scope), { lastSeenMessageId: id, updatedAt: Date.now(), version: 1 });
}

export function readScrollAnchor(scope: ReadStateScope): ScrollAnchor | undefined {
  const stored = readStored('session', SCROLL_ANCHOR_PREFIX + scopeSuffix(scope), anchorSchema);
  return stored ? { isAtBottom: stored.isAtBottom === true, messageId: stored.messageId, offsetTop: stored.offsetTop } : undefined;
}

export function writeScrollAnchor(input: { scope: ReadStateScope; messageId: string; offsetTop: number | undefined; isAtBottom: boolean }): void {
  const id = input.messageId.trim();
  const offset = input.offsetTop ?? (input.isAtBottom ? 0 : undefined);
  if (!id || id.length > 256 || offset === undefined || !Number.isFinite(offset)) return;
  writeStored('session', SCROLL_ANCHOR_PREFIX + scopeSuffix(input.scope), {
    ...(input.isAtBottom ? { isAtBottom: true } : {}),
    messageId: id,
    offsetTop: Math.round(offset),
    updatedAt: Date.now(),
    version: 1,
  });
}
