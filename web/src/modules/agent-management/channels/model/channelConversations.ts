import { readArray, readRecord, readTrimmed } from '../../../../chat';

/** The address query keys the conversations view is driven by. */
export const CHANNEL_QUERY_KEYS = {
  account: 'channelAccount',
  session: 'channelSession',
  search: 'channelSearch',
  type: 'channelType',
  hidden: 'channelHidden',
  page: 'channelPage',
} as const;

const LIST_KEYS = [CHANNEL_QUERY_KEYS.search, CHANNEL_QUERY_KEYS.type, CHANNEL_QUERY_KEYS.hidden, CHANNEL_QUERY_KEYS.page];

export interface ChannelConversationQuery {
  accountUuid: string;
  sessionUuid: string;
  search: string;
  chatType: 'group' | 'private' | '';
  hidden: 'true' | 'false' | '';
  page: number;
}

export function readConversationQuery(params: URLSearchParams): ChannelConversationQuery {
  const type = params.get(CHANNEL_QUERY_KEYS.type);
  const hidden = params.get(CHANNEL_QUERY_KEYS.hidden);
  const page = Number(params.get(CHANNEL_QUERY_KEYS.page));
  return {
    accountUuid: params.get(CHANNEL_QUERY_KEYS.account)?.trim() ?? '',
    sessionUuid: params.get(CHANNEL_QUERY_KEYS.session)?.trim() ?? '',
    search: params.get(CHANNEL_QUERY_KEYS.search) ?? '',
    chatType: type === 'group' || type === 'private' ? type : '',
    hidden: hidden === 'true' || hidden === 'false' ? hidden : '',
    page: Number.isSafeInteger(page) && page >= 1 ? page : 1,
  };
}

/** The account's conversations: account set, conversation and list keys kept only when asked. */
export function withChannelAccount(params: URLSearchParams, accountUuid: string): URLSearchParams {
  const next = new URLSearchParams(params);
  next.set(CHANNEL_QUERY_KEYS.account, accountUuid);
  next.delete(CHANNEL_QUERY_KEYS.session);
  return next;
}

/** Back to the channel list: the account, the conversation and the four list keys go. */
export function withoutChannelAccount(params: URLSearchParams): URLSearchParams {
  const next = new URLSearchParams(params);
  for (const key of [CHANNEL_QUERY_KEYS.account, CHANNEL_QUERY_KEYS.session, ...LIST_KEYS]) next.delete(key);
  return next;
}

export function withChannelSession(params: URLSearchParams, sessionUuid: string | null): URLSearchParams {
  const next = new URLSearchParams(params);
  if (sessionUuid) next.set(CHANNEL_QUERY_KEYS.session, sessionUuid);
  else next.delete(CHANNEL_QUERY_KEYS.session);
  return next;
}

/** A list control changed: its key set (or removed when empty) and the page reset. */
export function withListFilter(
  params: URLSearchParams,
  key: typeof CHANNEL_QUERY_KEYS.search | typeof CHANNEL_QUERY_KEYS.type | typeof CHANNEL_QUERY_KEYS.hidden,
  value: string,
): URLSearchParams {
  const next = new URLSearchParams(params);
  if (value === '') next.delete(key);
  else next.set(key, value);
  next.delete(CHANNEL_QUERY_KEYS.page);
  return next;
}

export function withListPage(params: URLSearchParams, page: number): URLSearchParams {
  const next = new URLSearchParams(params);
  if (page <= 1) next.delete(CHANNEL_QUERY_KEYS.page);
  else next.set(CHANNEL_QUERY_KEYS.page, String(Math.floor(page)));
  return next;
}

export interface ChannelAttachment {
  assetUuid: string;
  name: string;
  kind: string;
}

export interface ChannelMessage {
  id: string;
  source: string;
  sender: string;
  body: string;
  attachments: ChannelAttachment[];
  occurredAt: string;
}

// Path separators and control characters (C0, DEL, C1) never reach a file name.
// eslint-disable-next-line no-control-regex
const UNSAFE_NAME_CHARS = /[\\/\u0000-\u001f\u007f-\u009f]/g;

/** A name safe to save under: no separators, no control characters, no dot-only names. */
export function safeAttachmentName(name: string): string {
  const cleaned = name.replace(UNSAFE_NAME_CHARS, '').trim();
  return /^\.*$/.test(cleaned) ? '' : cleaned;
}

function readAttachment(value: unknown): ChannelAttachment | undefined {
  const record = readRecord(value);
  const assetUuid = readTrimmed(record?.asset_uuid);
  if (!record || assetUuid === undefined) return undefined;
  return { assetUuid, name: safeAttachmentName(readTrimmed(record.name) ?? ''), kind: readTrimmed(record.kind) ?? '' };
}

export function readChannelMessage(value: unknown): ChannelMessage | undefined {
  const record = readRecord(value);
  const id = readTrimmed(record?.id) ?? (typeof record?.id === 'number' ? String(record.id) : undefined);
  if (!record || id === undefined) return undefined;
  return {
    id,
    source: readTrimmed(record.source) ?? '',
    sender: readTrimmed(record.sender) ?? '',
    body: typeof record.body === 'string' ? record.body : '',
    attachments: (readArray(record.attachments) ?? []).map(readAttachment).filter((a): a is ChannelAttachment => a !== undefined),
    occurredAt: readTrimmed(record.occurred_at) ?? '',
  };
}

export interface ChannelHistoryPage {
  messages: ChannelMessage[];
  nextBeforeId: string | null;
}

export function readChannelHistoryPage(reply: unknown): ChannelHistoryPage {
  const record = readRecord(reply);
  const next = record?.next_before_id;
  return {
    messages: (readArray(record?.data) ?? []).map(readChannelMessage).filter((m): m is ChannelMessage => m !== undefined),
    nextBeforeId: typeof next === 'number' ? String(next) : (readTrimmed(next) ?? null),
  };
}

export interface ChannelHistory {
  messages: ChannelMessage[];
  nextBeforeId: string | null;
  /** Cursors already asked for: a service that repeats one must not make the button loop. */
  seenCursors: string[];
}

export function startChannelHistory(page: ChannelHistoryPage): ChannelHistory {
  return { messages: page.messages, nextBeforeId: page.nextBeforeId, seenCursors: [] };
}

/** An older page goes in front; a cursor seen before (or no progress) ends the history there. */
export function prependChannelHistory(history: ChannelHistory, cursor: string, page: ChannelHistoryPage): ChannelHistory {
  const seen = [...history.seenCursors, cursor];
  const known = new Set(history.messages.map((m) => m.id));
  const older = page.messages.filter((m) => !known.has(m.id));
  const next = page.nextBeforeId;
  const stalled = next === null || seen.includes(next) || older.length === 0;
  return { messages: [...older, ...history.messages], nextBeforeId: stalled ? null : next, seenCursors: seen };
}
