import { describe, expect, it } from 'vitest';

import { toolClientSnippet } from './toolClientSnippet';

describe('toolClientSnippet', () => {
  it('is the indented client entry, byte for byte', () => {
    expect(toolClientSnippet('https://agents.test/', 'sk-1', 'ws-1', 'en', { international: false })).toBe(
      [
        '{',
        '  "mcpServers": {',
        '    "kephAgentTeams": {',
        '      "type": "http",',
        '      "url": "https://agents.test/mcp",',
        '      "headers": {',
        '        "Authorization": "Bearer sk-1",',
        '        "x-workspace-uuid": "ws-1",',
        '        "accept-language": "en"',
        '      }',
        '    }',
        '  }',
        '}',
      ].join('\n'),
    );
  });

  it('fills placeholders and names the international entry', () => {
    const snippet = JSON.parse(toolClientSnippet(null, null, null, null, { international: true })) as {
      mcpServers: Record<string, { url: string; headers: Record<string, string> }>;
    };
    expect(snippet.mcpServers.jaxoAgentTeams).toEqual({
      type: 'http',
      url: 'https://<vorn-domain>/mcp',
      headers: { Authorization: 'Bearer <user-sk>', 'x-workspace-uuid': '<workspace_uuid>', 'accept-language': 'zh' },
    });
  });
});
