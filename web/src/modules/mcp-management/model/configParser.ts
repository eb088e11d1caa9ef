// Reading a configuration for saving. Errors are keys of the "mcp-management" texts; the
// console shows them translated.
import { parseConfigText, serversOf, stripCommentLines } from './configText';
import { isRecord, isTextList, textOf, type Json } from './readers';
import { isRemoteTransport, normalizeTransport, TRANSPORT_KEYS } from './transport';

export type ParseErrorKey = 'parse.empty' | 'parse.invalidJson' | 'parse.noEntries' | 'parse.invalidEntry' | 'parse.multipleEntries';

export class McpConfigError extends Error {
  constructor(readonly key: ParseErrorKey) {
    super(key);
    this.name = 'McpConfigError';
  }
}

export interface ParsedMcpConfig {
  /** The whole document, comment lines gone: sent as `config_json`. */
  document: Json;
  name: string;
}

function entryTransport(entry: Json) {
  const hasUrl = textOf(entry.url) !== null;
  const named = TRANSPORT_KEYS.map((key) => entry[key]).find((value) => textOf(value) !== null);
  return normalizeTransport(named, hasUrl);
}

function entryIsUsable(name: string, entry: unknown): boolean {
  if (name.trim() === '' || !isRecord(entry)) return false;
  const transport = entryTransport(entry);
  if (!transport) return false;
  if (isRemoteTransport(transport)) return textOf(entry.url) !== null || textOf(entry.command) !== null;
  return textOf(entry.command) !== null && (entry.args === undefined || isTextList(entry.args));
}

export function parseMcpConfigForSave(text: string): ParsedMcpConfig {
  if (stripCommentLines(text).trim() === '') throw new McpConfigError('parse.empty');
  const document = parseConfigText(text);
  if (document === undefined) throw new McpConfigError('parse.invalidJson');
  const servers = serversOf(document);
  if (!servers) throw new McpConfigError('parse.noEntries');
  const entries = Object.entries(servers);
  for (const [name, entry] of entries) if (!entryIsUsable(name, entry)) throw new McpConfigError('parse.invalidEntry');
  if (entries.length === 0) throw new McpConfigError('parse.noEntries');
  if (entries.length > 1) throw new McpConfigError('parse.multipleEntries');
  const [name] = entries[0] as [string, unknown];
  return { document: document as Json, name: name.trim() };
}
