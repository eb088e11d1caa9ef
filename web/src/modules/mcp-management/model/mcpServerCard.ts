// A tool server as the console shows it, read leniently from whatever the backend sends:
// every field has its fallbacks.
import { formatConfig, parseConfigText, serversOf } from './configText';
import { firstText, isRecord, recordOf, textOf, type Json } from './readers';
import { isRemoteTransport, normalizeTransport, TRANSPORT_KEYS, type McpTransport } from './transport';

export type RuntimeStatus = 'discovering' | 'ready' | 'failed' | 'unknown';

export interface McpTool {
  name: string;
  description: string;
}

export interface McpServerCard {
  serverUuid: string;
  name: string;
  /** What the server is for, when the record says. */
  description?: string;
  transport: McpTransport;
  command: string;
  packageName: string;
  configurationText: string;
  isEnabled: boolean;
  runtimeStatus: RuntimeStatus;
  supportsToolDiscovery: boolean;
  tools: McpTool[];
  toolCount: number;
  errorDetail: string | null;
  avatarLabel: string;
}

const RUNTIME_STATUSES: readonly RuntimeStatus[] = ['discovering', 'ready', 'failed', 'unknown'];
const FAILED_CONNECTIONS = ['error', 'failed', 'failure', 'offline', 'disconnected'];
const READY_CONNECTIONS = ['connected', 'enabled', 'active', 'ready'];
const DISABLED_STATUSES = ['disabled', 'inactive', 'off'];

function configDocument(raw: Json): Json | null {
  for (const value of [raw.config_json, raw.config]) {
    const document = typeof value === 'string' ? parseConfigText(value) : value;
    if (serversOf(document)) return document as Json;
  }
  return null;
}

function readTools(raw: Json): McpTool[] {
  const lists = [raw.tools, recordOf(raw.metadata).tools, recordOf(raw.runtime).tools];
  const list = lists.find((value) => Array.isArray(value) && value.length > 0);
  return readToolList(list);
}

export function readToolList(list: unknown): McpTool[] {
  if (!Array.isArray(list)) return [];
  const tools: McpTool[] = [];
  for (const item of list) {
    if (!isRecord(item)) continue;
    const name = firstText(item.name, item.tool_name);
    if (!name) continue;
    const description = firstText(item.description, item.tool_description) ?? '';
    tools.push({ name, description });
  }
  return tools;
}

function errorDetailOf(raw: Json): string | null {
  for (const source of [raw, recordOf(raw.runtime), recordOf(raw.metadata)]) {
    const error = recordOf(source.error);
    const detail = firstText(source.last_error, error.detail, error.message);
    if (detail) return detail;
  }
  return null;
}

function booleanOf(...values: unknown[]): boolean | null {
  for (const value of values) if (typeof value === 'boolean') return value;
  return null;
}

function lowerText(value: unknown): string {
  return (textOf(value) ?? '').toLowerCase();
}

function runtimeStatusOf(raw: Json, errorDetail: string | null): RuntimeStatus {
  const runtime = recordOf(raw.runtime);
  const explicit = lowerText(raw.runtime_status) || lowerText(runtime.runtime_status);
  if ((RUNTIME_STATUSES as readonly string[]).includes(explicit)) return explicit as RuntimeStatus;
  const connection = lowerText(raw.connection_status) || lowerText(runtime.connection_status) || lowerText(raw.status);
  if (errorDetail || FAILED_CONNECTIONS.includes(connection)) return 'failed';
  if (READY_CONNECTIONS.includes(connection)) return 'ready';
  return 'unknown';
}

function transportOf(raw: Json, entry: Json | null): McpTransport {
  const hasUrl = Boolean(textOf(entry?.url));
  const candidates = [raw.connection, raw.transport, ...TRANSPORT_KEYS.map((key) => entry?.[key])];
  const named = candidates.find((value) => textOf(value) !== null);
  if (named !== undefined) {
    const normalized = normalizeTransport(named, hasUrl);
    if (normalized) return normalized;
  }
  const command = firstText(entry?.command, raw.command) ?? '';
  return hasUrl || command.startsWith('http') ? 'http' : 'stdio';
}

function argsOf(entry: Json | null): string[] {
  const args = entry?.args;
  return Array.isArray(args) ? args.filter((arg): arg is string => typeof arg === 'string' && arg.trim() !== '') : [];
}

export function readMcpServerCard(value: unknown): McpServerCard {
  const raw = recordOf(value);
  const document = configDocument(raw);
  const servers = serversOf(document);
  const firstKey = servers ? Object.keys(servers)[0] : undefined;
  const entry = servers && firstKey !== undefined && isRecord(servers[firstKey]) ? (servers[firstKey] as Json) : null;
  const name = firstText(raw.name, firstKey, raw.name_key, raw.uuid, raw.id) ?? 'MCP Server';
  const serverUuid = firstText(raw.server_uuid, raw.uuid, raw.id) ?? name;
  const transport = transportOf(raw, entry);
  const remote = isRemoteTransport(transport);
  const args = argsOf(entry);

  let command: string;
  if (remote) command = firstText(entry?.url, raw.command) ?? '';
  else command = [firstText(entry?.command, raw.command), ...args].filter(Boolean).join(' ');

  let packageName: string;
  if (entry) {
    const lastPackageArg = [...args].reverse().find((arg) => !arg.startsWith('-'));
    packageName =
      firstText(entry.package_name, entry.packageName) ??
      (remote ? (firstText(entry.url) ?? name) : (lastPackageArg ?? name));
  } else {
    packageName = firstText(raw.package_name, raw.filename) ?? name;
  }

  const errorDetail = errorDetailOf(raw);
  const tools = readTools(raw);
  const metadata = recordOf(raw.metadata);
  const enabledFlag = booleanOf(raw.is_enabled, raw.enabled, metadata.enabled);
  const configurationText = document
    ? formatConfig(document)
    : formatConfig({ mcpServers: { [name]: remote ? { transport, url: command } : builtStdioEntry(command) } });

  const description = firstText(raw.description);
  return {
    serverUuid,
    name,
    ...(description ? { description } : {}),
    transport,
    command,
    packageName,
    configurationText,
    isEnabled: enabledFlag ?? !DISABLED_STATUSES.includes(lowerText(raw.status)),
    runtimeStatus: runtimeStatusOf(raw, errorDetail),
    supportsToolDiscovery: remote && raw.discovery_supported !== false,
    tools,
    toolCount: typeof raw.tool_count === 'number' && Number.isFinite(raw.tool_count) ? raw.tool_count : tools.length,
    errorDetail,
    avatarLabel: firstText(raw.icon_label) ?? name.charAt(0).toUpperCase(),
  };
}

function builtStdioEntry(command: string): Json {
  const [program = '', ...args] = command.split(' ').filter(Boolean);
  return args.length > 0 ? { transport: 'stdio', command: program, args } : { transport: 'stdio', command: program };
}

export const TRANSPORT_LABELS: Record<McpTransport, string> = { stdio: 'STDIO', http: 'Streamable HTTP', sse: 'SSE (compatible)' };

/**
 * A remote address as a card may show it: query values can carry keys, so each value is
 * replaced by "***" (names stay, so users still recognise the address).
 */
export function maskUrlQuery(value: string): string {
  const queryStart = value.indexOf('?');
  if (queryStart < 0) return value;
  const hashStart = value.indexOf('#', queryStart);
  const query = value.slice(queryStart + 1, hashStart < 0 ? undefined : hashStart);
  const masked = query
    .split('&')
    .map((pair) => {
      if (pair === '') return pair;
      const equals = pair.indexOf('=');
      return equals < 0 ? '***' : `${pair.slice(0, equals)}=***`;
    })
    .join('&');
  return `${value.slice(0, queryStart)}?${masked}`;
}
