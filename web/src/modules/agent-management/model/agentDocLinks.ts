// Documentation links of the agent pages. An entry is one path, or a default path and the
// path of the international platform (null there: no link).

export type AgentDocLinkEntry = string | readonly [string, string | null];

export const agentDocLinks = {
  agentUninstallGuide: '/agent-teams/agent-daily-ops/#uninstall-agent',
  agentContainerInstallGuide: '/agent-teams/kph-agent-container-install/',
  agentCreateGuide: '/agent-teams/',
  agentByokGuide: '/agent-teams/agent-byok/',
  messageChannelDingtalkGuide: ['/agent-teams/dingtalk-channel/', null],
  messageChannelFeishuGuide: ['/agent-teams/lark-channel/', null],
} as const satisfies Record<string, AgentDocLinkEntry>;

export type AgentDocLinkName = keyof typeof agentDocLinks;

export interface DocLinkContext {
  docDomain: string | null;
  locale: string;
  international: boolean;
}

export function agentDocLinkUrl(entry: AgentDocLinkEntry, { docDomain, locale, international }: DocLinkContext): string | null {
  const path = typeof entry === 'string' ? entry : international ? entry[1] : entry[0];
  if (!path) return null;
  if (/^https?:\/\//i.test(path)) return path;
  const domain = (docDomain ?? '').trim().replace(/\/+$/, '');
  if (!domain) return null;
  return `${domain}${locale === 'zh-CN' ? '' : '/en'}${path.startsWith('/') ? path : `/${path}`}`;
}
