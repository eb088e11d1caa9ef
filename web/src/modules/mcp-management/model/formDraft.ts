// The form's view of one server entry, the check whether a document can be shown as a form,
// and the way form edits are written back into the JSON text.
import { formatConfig, parseConfigText, serversOf } from './configText';
import { isRecord, isTextList, isTextRecord, type Json } from './readers';
import { isRemoteTransport, normalizeTransport, TRANSPORT_KEYS, type McpTransport } from './transport';

export interface KeyValueRow {
  key: string;
  value: string;
}

export interface McpFormDraft {
  name: string;
  transport: McpTransport;
  command: string;
  args: string[];
  env: KeyValueRow[];
  cwd: string;
  url: string;
  headers: KeyValueRow[];
  packageName: string;
  timeout: number | string | null;
}

export type IncompatibleReason = 'invalid-json' | 'invalid-structure' | 'multiple-servers' | 'unsupported-transport';

export type FormCompatibility =
  | { compatible: true; draft: McpFormDraft; document: Json; entryName: string }
  | { compatible: false; reason: IncompatibleReason };

export function emptyDraft(transport: McpTransport = 'stdio'): McpFormDraft {
  return { name: '', transport, command: '', args: [], env: [], cwd: '', url: '', headers: [], packageName: '', timeout: null };
}

const rowsOf = (value: Record<string, string> | undefined): KeyValueRow[] =>
  Object.entries(value ?? {}).map(([key, text]) => ({ key, value: text }));

function incompatible(reason: IncompatibleReason): FormCompatibility {
  return { compatible: false, reason };
}

/** Whether the form can represent `text`, and the draft it shows when it can. */
export function checkFormCompatibility(text: string): FormCompatibility {
  const document = parseConfigText(text);
  if (document === undefined) return incompatible('invalid-json');
  const servers = serversOf(document);
  if (!servers) return incompatible('invalid-structure');
  const entries = Object.entries(servers);
  if (entries.length > 1) return incompatible('multiple-servers');
  if (entries.length === 0) return incompatible('invalid-structure');
  const [name, entry] = entries[0] as [string, unknown];
  if (name.trim() === '' || !isRecord(entry)) return incompatible('invalid-structure');

  const hasUrl = typeof entry.url === 'string' && entry.url.trim() !== '';
  const named = TRANSPORT_KEYS.filter((key) => entry[key] !== undefined).map((key) => normalizeTransport(entry[key], hasUrl));
  if (named.some((value) => value === null)) return incompatible('unsupported-transport');
  if (new Set(named).size > 1) return incompatible('invalid-structure');
  const transport = named[0] ?? normalizeTransport(undefined, hasUrl) ?? 'stdio';
  const remote = isRemoteTransport(transport);

  if (entry.args !== undefined && !isTextList(entry.args)) return incompatible('invalid-structure');
  for (const key of ['env', 'headers'] as const) if (entry[key] !== undefined && !isTextRecord(entry[key])) return incompatible('invalid-structure');
  if (!remote && entry.url !== undefined) return incompatible('invalid-structure');
  if (remote && (entry.command !== undefined || entry.args !== undefined)) return incompatible('invalid-structure');
  for (const key of ['package_name', 'packageName', 'cwd', 'command', 'url'] as const) {
    if (entry[key] !== undefined && typeof entry[key] !== 'string') return incompatible('invalid-structure');
  }
  if (entry.package_name !== undefined && entry.packageName !== undefined && entry.package_name !== entry.packageName) {
    return incompatible('invalid-structure');
  }
  const timeout = entry.timeout;
  if (timeout !== undefined && !(typeof timeout === 'number' && Number.isFinite(timeout)) && !(typeof timeout === 'string' && timeout.trim() !== '')) {
    return incompatible('invalid-structure');
  }

  const draft: McpFormDraft = {
    name,
    transport,
    command: (entry.command as string | undefined) ?? '',
    args: (entry.args as string[] | undefined) ?? [],
    env: rowsOf(entry.env as Record<string, string> | undefined),
    cwd: (entry.cwd as string | undefined) ?? '',
    url: (entry.url as string | undefined) ?? '',
    headers: rowsOf(entry.headers as Record<string, string> | undefined),
    packageName: ((entry.package_name ?? entry.packageName) as string | undefined) ?? '',
    timeout: (timeout as number | string | undefined) ?? null,
  };
  return { compatible: true, draft, document: document as Json, entryName: name };
}

function rowsToRecord(rows: KeyValueRow[]): Record<string, string> {
  const record: Record<string, string> = {};
  for (const row of rows) if (row.key.trim() !== '') record[row.key.trim()] = row.value;
  return record;
}

const keptArgs = (args: string[]) => args.filter((arg) => arg.trim() !== '');
const hasTimeout = (timeout: McpFormDraft['timeout']) => timeout !== null && timeout !== '';

/** A new document holding only what the draft sets, in a fixed key order. */
export function buildFreshDocument(draft: McpFormDraft): Json {
  const entry: Json = { transport: draft.transport };
  if (draft.packageName.trim()) entry.package_name = draft.packageName.trim();
  if (hasTimeout(draft.timeout)) entry.timeout = draft.timeout;
  if (isRemoteTransport(draft.transport)) {
    if (draft.url.trim()) entry.url = draft.url.trim();
    const headers = rowsToRecord(draft.headers);
    if (Object.keys(headers).length > 0) entry.headers = headers;
  } else {
    if (draft.command.trim()) entry.command = draft.command.trim();
    const args = keptArgs(draft.args);
    if (args.length > 0) entry.args = args;
    const env = rowsToRecord(draft.env);
    if (Object.keys(env).length > 0) entry.env = env;
    if (draft.cwd.trim()) entry.cwd = draft.cwd.trim();
  }
  return { mcpServers: { [draft.name.trim()]: entry } };
}

function renameKey(record: Json, from: string, to: string): Json {
  if (from === to) return record;
  const renamed: Json = {};
  for (const [key, value] of Object.entries(record)) {
    if (key === to && key !== from) continue;
    renamed[key === from ? to : key] = value;
  }
  return renamed;
}

function setOrDelete(entry: Json, key: string, value: unknown, keep: boolean): void {
  if (keep) entry[key] = value;
  else delete entry[key];
}

/**
 * Writes the draft into a copy of the compatible document it came from, changing nothing else:
 * unknown keys, key order and the spelling of the transport key stay as they were.
 */
export function applyDraftToDocument(document: Json, entryName: string, draft: McpFormDraft): Json {
  const copy = structuredClone(document);
  const servers = serversOf(copy) ?? {};
  const name = draft.name.trim();
  const entry: Json = isRecord(servers[entryName]) ? (servers[entryName] as Json) : {};
  const hasUrl = draft.url.trim() !== '';

  const transportKeys = TRANSPORT_KEYS.filter((key) => entry[key] !== undefined);
  for (const key of transportKeys.length > 0 ? transportKeys : ['transport' as const]) {
    // Keep the written spelling when it already means the chosen transport.
    if (normalizeTransport(entry[key], hasUrl) !== draft.transport || entry[key] === undefined) entry[key] = draft.transport;
  }

  const packageName = draft.packageName.trim();
  const packageKeys = (['package_name', 'packageName'] as const).filter((key) => entry[key] !== undefined);
  if (packageName === '') for (const key of ['package_name', 'packageName']) delete entry[key];
  else for (const key of packageKeys.length > 0 ? packageKeys : ['package_name' as const]) entry[key] = packageName;

  const headers = rowsToRecord(draft.headers);
  setOrDelete(entry, 'headers', headers, Object.keys(headers).length > 0 || entry.headers !== undefined);
  const env = rowsToRecord(draft.env);
  setOrDelete(entry, 'env', env, Object.keys(env).length > 0 || entry.env !== undefined);
  setOrDelete(entry, 'cwd', draft.cwd.trim(), draft.cwd.trim() !== '');
  setOrDelete(entry, 'timeout', draft.timeout, hasTimeout(draft.timeout));

  if (isRemoteTransport(draft.transport)) {
    entry.url = draft.url.trim();
    delete entry.command;
    delete entry.args;
  } else {
    entry.command = draft.command.trim();
    const args = keptArgs(draft.args);
    setOrDelete(entry, 'args', args, args.length > 0 || entry.args !== undefined);
    delete entry.url;
  }

  servers[entryName] = entry;
  (copy as { mcpServers: Json }).mcpServers = renameKey(servers, entryName, name);
  return copy;
}

/** The JSON text for a form edit: in place when the text came from a compatible document. */
export function draftToConfigText(draft: McpFormDraft, source: { document: Json; entryName: string } | null): string {
  return formatConfig(source ? applyDraftToDocument(source.document, source.entryName, draft) : buildFreshDocument(draft));
}
