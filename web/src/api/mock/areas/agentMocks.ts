// Agents: the stateful list and records, their statuses, checks, install and runtime settings.
import { ApiMockFailure, type ApiOperationArgs } from '../../dispatcher';
import { adaptMockTemplate } from '../adaptTemplate';
import { MockAutoUpdateStore } from '../mockAgentSettings';
import { MOCK_WORKSPACE_UUID, type MockAgentStore } from '../mockAgentStore';
import { answer, type MockHandlerMap } from '../mockHandlers';

function uuidsOf(value: unknown): string[] {
  const list = typeof value === 'string' ? value.split(',') : Array.isArray(value) ? value : [];
  return list.filter((item): item is string => typeof item === 'string' && item.trim() !== '').map((item) => item.trim());
}

const SKILL_QUICK_ROW = { skill_uuid: 'skill_mock_1', uuid: 'skill_mock_1', name: 'release-notes', alias: 'Release notes', description: 'Drafts release notes from merged changes.' };

export function agentMocks(agents: MockAgentStore): MockHandlerMap {
  const autoUpdate = new MockAutoUpdateStore();
  const existing = (args: ApiOperationArgs) => {
    const agent = agents.find(args.pathParams.agent_uuid);
    if (!agent) throw new ApiMockFailure(404, 'agent_not_found', 'agent not found');
    return agent;
  };
  let observability = { enabled: false, revision: 1 };
  let icons = 0;
  const observabilityReply = () => ({
    self_observability: { ...observability, state: 'applied', applied_enabled: observability.enabled, applied_revision: observability.revision, error_code: '' },
    updated_at: new Date().toISOString(),
  });

  return {
    fetchAgentList: (args) => agents.list(args),
    fetchAvailableAgentList: (args) => agents.list(args),
    createAgent: (args) => agents.create(args),
    fetchAgentDetail: (args) => existing(args),
    updateAgent: (args) => {
      existing(args);
      return agents.update(args.pathParams.agent_uuid, args);
    },
    deleteAgent: (args) => {
      if (!agents.remove(args.pathParams.agent_uuid)) throw new ApiMockFailure(404, 'agent_not_found', 'agent not found');
      return null;
    },
    getAgentsStatuses: (args) => ({
      data: uuidsOf(args.query?.agent_uuids).flatMap((uuid) => {
        const agent = agents.find(uuid);
        return agent ? [{ agent_uuid: uuid, status: agent.status, maintenance: false, updated_at: agent.updated_at }] : [];
      }),
    }),
    fetchAgentCreateCheck: () => ({ activeAgentCount: agents.all().length, agentLimit: 50, agentLimitReached: false, canCreateAgent: true, planCode: 'team' }),
    getAgentsNameCheck: (args) => {
      const name = typeof args.query?.name === 'string' ? args.query.name.trim() : '';
      return { name, available: name !== '' && !agents.all().some((agent) => agent.name === name) };
    },
    getAgentsSummary: (args) => {
      const body = (args.body ?? {}) as { agent_uuids?: unknown };
      const ids = uuidsOf(body.agent_uuids);
      const found = ids.flatMap((uuid) => {
        const agent = agents.find(uuid);
        return agent ? [{ agent_uuid: uuid, name: agent.name, icon_config: agent.icon_config }] : [];
      });
      return { data: found, missing_agent_uuids: ids.filter((uuid) => !agents.find(uuid)) };
    },
    getAgentsKphcliInstallConfig: answer({ linux: { install_url: 'https://downloads.example.com/vorn-app/cli/stable/install.sh' }, version: '0.9.2' }),
    agentAutoUpdate: (args) => (args.body === undefined ? autoUpdate.read(args) : autoUpdate.write(args)),
    getAgentsByAgentUuidInstallConfig: (args) => ({
      agent_uuid: existing(args).uuid,
      api_key: 'kak_mock_not_a_real_key',
      install: { linux: { install_url: 'https://downloads.example.com/kph-agent/install.sh' } },
      status: 'ready',
      workspace_uuid: MOCK_WORKSPACE_UUID,
      byok_install_config_revision: 0,
      model_source: 'vorn',
    }),
    fetchAgentSelfObservability: () => observabilityReply(),
    updateAgentSelfObservability: (args) => {
      const enabled = (args.body as { enabled?: unknown } | undefined)?.enabled;
      observability = { enabled: typeof enabled === 'boolean' ? enabled : observability.enabled, revision: observability.revision + 1 };
      return observabilityReply();
    },
    postAgentsByAgentUuidSubscriptionRenew: (args) => {
      const agent = existing(args);
      if (agent.status === 'payment_failed') agent.status = 'idle';
      return { subscription: { status: 'active' } };
    },
    // The picture stays in the page: its address is a local one for the chosen file.
    uploadAgentIcon: (args) => {
      icons += 1;
      const file = args.body instanceof FormData ? args.body.get('file') : null;
      return { icon_key: `icon_mock_${String(icons).padStart(3, '0')}`, icon_url: file instanceof Blob ? URL.createObjectURL(file) : '' };
    },
    getAgentsByAgentUuidSkillsQuickList: (args) => ({ data: [1, 2, 3].map((i) => adaptMockTemplate(SKILL_QUICK_ROW, args, i)) }),
  };
}
