// Message channels and agent-to-agent collaboration: connectors, QR sign-in, bindings and trusts.
import { ApiMockFailure } from '../../dispatcher';
import { MockChannelBindingStore, MockCollaborationExportStore } from '../mockAgentSettings';
import type { MockAgentStore } from '../mockAgentStore';
import { answer, answerList, type MockHandlerMap } from '../mockHandlers';

const field = (name: string, secret = false) => ({ name, label: name, required: true, secret });

/** The platforms a binding can use, by the ids the channel service gives them. */
export const MOCK_CHANNEL_CONNECTORS = [
  { platform: 'weixin', display_name: 'WeChat', login_modes: ['qr_code'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: false }, fields: [] },
  { platform: 'wecom', display_name: 'WeCom', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, stream: true, text: true, webhook: false }, fields: [field('bot_id'), field('secret', true)] },
  { platform: 'dingtalk', display_name: 'DingTalk', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, stream: true, text: true, webhook: false }, fields: [field('client_id'), field('client_secret', true)] },
  { platform: 'feishu', display_name: 'Feishu', login_modes: ['credential', 'qr_code'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: false }, fields: [field('app_id'), field('app_secret', true)] },
  { platform: 'lark', display_name: 'Lark', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: false }, fields: [field('app_id'), field('app_secret', true)] },
  { platform: 'slack', display_name: 'Slack', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: true, webhook_registration: 'manual' }, fields: [field('bot_token', true), field('signing_secret', true)] },
  { platform: 'teams', display_name: 'Teams', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: true, webhook_registration: 'automatic' }, fields: [field('client_id'), field('client_secret', true)] },
  { platform: 'telegram', display_name: 'Telegram', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: false }, fields: [field('bot_token', true)] },
] as const;

function catalogueEntry({ fields: _fields, ...connector }: (typeof MOCK_CHANNEL_CONNECTORS)[number]) {
  return structuredClone(connector);
}

const TRUST = { source_agent_uuid: 'agt_mock_2', source_agent_name: 'Support Triage', permission: 'call', created_at: '' };

export function channelMocks(agents: MockAgentStore): MockHandlerMap {
  const bindings = new MockChannelBindingStore();
  const exports = new MockCollaborationExportStore();
  let challenges = 0;
  return {
    fetchAgentChannelGatewayConnectors: () => ({ connectors: MOCK_CHANNEL_CONNECTORS.map(catalogueEntry) }),
    fetchAgentChannelGatewayConnector: (args) => {
      const connector = MOCK_CHANNEL_CONNECTORS.find((entry) => entry.platform === args.pathParams.platform);
      if (!connector) throw new ApiMockFailure(404, 'not_found', 'connector not found');
      return { connector: catalogueEntry(connector), credential_schema: { fields: structuredClone(connector.fields) } };
    },
    // The QR sign-in never completes: no messenger can scan a code the page made up.
    startAgentChannelGatewayLogin: (args) => {
      challenges += 1;
      const uuid = `challenge_mock_${String(challenges).padStart(3, '0')}`;
      return {
        challenge: { challenge_uuid: uuid, agent_uuid: args.pathParams.agent_uuid, platform: args.pathParams.platform, status: 'pending', qr_code_url: `https://login.example.com/qr/${uuid}`, expires_at: new Date(Date.now() + 120_000).toISOString() },
      };
    },
    pollAgentChannelGatewayLogin: (args) => {
      const body = (args.body ?? {}) as { challenge_uuid?: unknown };
      return { challenge: { challenge_uuid: body.challenge_uuid, status: 'pending' } };
    },
    startAgentChannelGatewayAccount: (args) => bindings.setRuntime(args, 'running'),
    stopAgentChannelGatewayAccount: (args) => bindings.setRuntime(args, 'stopped'),
    fetchAgentIMIntegrations: (args) => bindings.list(args),
    createAgentIMIntegration: (args) => bindings.create(args),
    updateAgentIMIntegration: (args) => bindings.update(args),
    deleteAgentIMIntegration: (args) => bindings.remove(args),
    getAgentA2ATrusts: answerList({ data: [TRUST], pageInfo: { pageIndex: 1, pageSize: 20, totalCount: 0 } }),
    putAgentA2ATrust: answer(TRUST),
    deleteAgentA2ATrust: () => null,
    getAgentA2AExport: (args) => exports.read(args),
    putAgentA2AExport: (args) => exports.write(args),
    getAgentA2AReachableAgents: (args) => ({
      data: agents
        .all()
        .filter((agent) => agent.uuid !== args.pathParams.agent_uuid)
        .map((agent) => ({ agent_uuid: agent.uuid, name: agent.name, description: agent.description, status: agent.status })),
    }),
  };
}
