import { describe, expect, it } from 'vitest';

import enTexts from '../../../i18n/locales/en-US/mcp-management.json';
import { McpConfigError, parseMcpConfigForSave } from './configParser';

function messageOf(text: string): string {
  try {
    parseMcpConfigForSave(text);
  } catch (error) {
    if (!(error instanceof McpConfigError)) throw error;
    const [group, key] = error.key.split('.') as [string, string];
    return (enTexts as unknown as Record<string, Record<string, string>>)[group]![key]!;
  }
  return 'ok';
}

describe('parseMcpConfigForSave', () => {
  it.each([
    ['', 'Paste a valid MCP server configuration first'],
    ['  \n// only a comment\n', 'Paste a valid MCP server configuration first'],
    ['{nope', 'The JSON configuration is invalid'],
    ['[]', 'No MCP server entries were found in the JSON configuration'],
    ['{"mcpServers": []}', 'No MCP server entries were found in the JSON configuration'],
    ['{"mcpServers": {}}', 'No MCP server entries were found in the JSON configuration'],
    ['{"mcpServers": {" ": {"command": "x"}}}', 'Each MCP server entry must include a valid name and command'],
    ['{"mcpServers": {"a": {"transport": "ws", "url": "wss://x"}}}', 'Each MCP server entry must include a valid name and command'],
    ['{"mcpServers": {"a": {"args": ["x"]}}}', 'Each MCP server entry must include a valid name and command'],
    ['{"mcpServers": {"a": {"command": "x"}, "b": {"command": "y"}}}', 'Editing only supports a single MCP server entry'],
  ])('%j → %s', (text, message) => {
    expect(messageOf(text)).toBe(message);
  });

  it('sends the parsed document without comment lines and the trimmed name', () => {
    const parsed = parseMcpConfigForSave('// pasted from the docs\n{"mcpServers": {" web ": {"url": "https://t.test", "x-extra": 1}}}');
    expect(parsed).toEqual({ name: 'web', document: { mcpServers: { ' web ': { url: 'https://t.test', 'x-extra': 1 } } } });
  });
});
