// Transports a tool server can speak. Several spellings of streamable HTTP mean the same.

export type McpTransport = 'stdio' | 'sse' | 'http';

const ALIASES: Record<string, McpTransport> = {
  stdio: 'stdio',
  sse: 'sse',
  http: 'http',
  'streamable-http': 'http',
  streamable_http: 'http',
  streamablehttp: 'http',
};

export const TRANSPORT_KEYS = ['transport', 'connection', 'type'] as const;

/**
 * The transport a value names: an empty value means http when there is a url, else stdio;
 * null for anything unsupported.
 */
export function normalizeTransport(value: unknown, hasUrl: boolean): McpTransport | null {
  if (value === undefined || value === null) return hasUrl ? 'http' : 'stdio';
  if (typeof value !== 'string') return null;
  const key = value.trim().toLowerCase();
  if (key === '') return hasUrl ? 'http' : 'stdio';
  return ALIASES[key] ?? null;
}

export function isRemoteTransport(transport: McpTransport): boolean {
  return transport !== 'stdio';
}
