import { describe, expect, it } from 'vitest';

import { agentDocLinks, agentDocLinkUrl } from './agentDocLinks';

const base = { docDomain: ' https://docs.x.test/ ', locale: 'en-US', international: false };

describe('agentDocLinkUrl', () => {
  it.each([
    ['zh-CN has no "/en"', agentDocLinks.agentCreateGuide, { ...base, locale: 'zh-CN' }, 'https://docs.x.test/agent-teams/'],
    ['other locales add "/en"', agentDocLinks.agentByokGuide, base, 'https://docs.x.test/en/agent-teams/agent-byok/'],
    ['channel guide at home', agentDocLinks.messageChannelDingtalkGuide, base, 'https://docs.x.test/en/agent-teams/dingtalk-channel/'],
    ['channel guide on the international platform', agentDocLinks.messageChannelFeishuGuide, { ...base, international: true }, null],
    ['uninstall guide on the international platform', agentDocLinks.agentUninstallGuide, { ...base, international: true }, 'https://docs.x.test/en/agent-teams/agent-daily-ops/#uninstall-agent'],
    ['an international replacement path', ['/a/', '/b/'] as const, { ...base, international: true }, 'https://docs.x.test/en/b/'],
    ['a path without a leading slash', 'guide/', base, 'https://docs.x.test/en/guide/'],
    ['an absolute URL as it is', 'https://elsewhere.test/x', { ...base, docDomain: null }, 'https://elsewhere.test/x'],
    ['no domain', agentDocLinks.agentCreateGuide, { ...base, docDomain: '  ' }, null],
  ])('%s', (_name, entry, context, expected) => {
    expect(agentDocLinkUrl(entry, context)).toBe(expected);
  });
});
