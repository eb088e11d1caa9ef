// The client snippet that lets an external agent reach this service's tool server.

export const SNIPPET_SERVER_PLACEHOLDER = 'https://<vorn-domain>';
export const SNIPPET_KEY_PLACEHOLDER = '<user-sk>';
export const SNIPPET_WORKSPACE_PLACEHOLDER = '<workspace_uuid>';

export interface ToolClientSnippetOptions {
  /** True on the international platform. */
  international: boolean;
}

export function toolClientSnippet(
  server: string | null,
  key: string | null,
  workspace: string | null,
  language: string | null,
  options: ToolClientSnippetOptions,
): string {
  const name = options.international ? 'jaxoAgentTeams' : 'kephAgentTeams';
  const base = server ? (server.endsWith('/') ? server.slice(0, -1) : server) : SNIPPET_SERVER_PLACEHOLDER;
  const document = {
    mcpServers: {
      [name]: {
        type: 'http',
        url: `${base}/mcp`,
        headers: {
          Authorization: `Bearer ${key || SNIPPET_KEY_PLACEHOLDER}`,
          'x-workspace-uuid': workspace || SNIPPET_WORKSPACE_PLACEHOLDER,
          'accept-language': language || 'zh',
        },
      },
    },
  };
  return JSON.stringify(document, null, 2);
}
