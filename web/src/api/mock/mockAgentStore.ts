// The agents of the in-page backend: seven sample records that calls can create, change and
// delete for as long as the page lives, listed with a status filter, a search and paging.
import type { ApiOperationArgs } from '../dispatcher';
import { MOCK_EPOCH_MS, mockTimestamp } from './adaptTemplate';
import { mockPageOf, mockPagingOf } from './mockReplies';

export const MOCK_WORKSPACE_UUID = 'ws_mock_001';
const CREATOR = { uuid: 'acnt_mock_001', email: 'demo@example.com', name: 'Demo User', kind: 'member' };
const AGENT_PAGE_SIZE = 20;

export type MockAgent = Record<string, unknown> & { uuid: string; name: string; status: string };

interface Sample {
  uuid: string;
  name: string;
  alias?: string;
  status: string;
  scene?: string;
  provider?: string;
  installMode?: string;
  sessions?: number;
  description: string;
}

const SAMPLES: readonly Sample[] = [
  { uuid: 'agt_mock_001', name: 'Release Steward', alias: 'Steward', status: 'idle', sessions: 3, provider: 'vorn', description: 'Prepares release notes, checks the build matrix and says what blocks a release.' },
  { uuid: 'agt_mock_002', name: 'Support Triage', status: 'busy', sessions: 12, scene: 'customer_service', provider: 'vorn', description: 'Reads new support tickets, groups duplicates and drafts first replies.' },
  { uuid: 'agt_mock_003', name: '文档助手', alias: '文档', status: 'idle', sessions: 1, scene: 'writing', provider: 'byok', description: '整理产品文档的变更，检查中英文术语是否一致。' },
  { uuid: 'agt_mock_004', name: 'Infra Watch', status: 'offline', installMode: 'custom', provider: 'byok', description: 'Runs on the build host and reports disk, queue and certificate warnings.' },
  { uuid: 'agt_mock_005', name: 'Onboarding Guide', status: 'creating', provider: 'vorn', description: 'Walks new colleagues through their first week.' },
  { uuid: 'agt_mock_006', name: 'Billing Reconciler', status: 'payment_failed', scene: 'finance', provider: 'vorn', description: 'Matches invoices against usage exports at the end of each month.' },
  { uuid: 'agt_mock_007', name: 'Research Scout', alias: 'Scout', status: 'suspend', scene: 'research', provider: 'ozk', description: 'Collects papers on retrieval quality and summarises what changed.' },
];

function sampleRecord(sample: Sample, index: number): MockAgent {
  const icon = `agent-${index}`;
  return {
    uuid: sample.uuid,
    workspace_uuid: MOCK_WORKSPACE_UUID,
    workspace_name: 'Demo workspace',
    name: sample.name,
    alias: sample.alias ?? '',
    description: sample.description,
    status: sample.status,
    maintenance: false,
    install_mode: sample.installMode ?? 'managed_vm',
    credential_provider: sample.provider ?? 'vorn',
    icon_config: { type: 'preset', preset: { icon }, custom: { icon_url: '' } },
    permission_set: ['*'],
    model_extra_config: { usage_limit: { token_limit: { enabled: false, period: 'day' }, call_limit: { enabled: false, period: 'day' } } },
    metadata: {
      scene: sample.scene ?? 'default',
      agent_profile: { soul: { content: `# ${sample.name}\n\n${sample.description}\n` }, restriction: { content: '' } },
    },
    skill_uuids: [],
    mcp_uuids: [],
    active_session_count: sample.sessions ?? 0,
    first_connected_at: sample.status === 'creating' ? '' : mockTimestamp(index),
    created_by: `user:${CREATOR.uuid}`,
    updated_by: `user:${CREATOR.uuid}`,
    creator_info: CREATOR,
    updator_info: CREATOR,
    created_at: mockTimestamp(index),
    updated_at: mockTimestamp(index + 7),
  };
}

function bodyOf(args: ApiOperationArgs): Record<string, unknown> {
  const body = args.body;
  return typeof body === 'object' && body !== null && !Array.isArray(body) && !(body instanceof FormData) ? (body as Record<string, unknown>) : {};
}

function textOf(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

export class MockAgentStore {
  #agents: MockAgent[] = SAMPLES.map((sample, i) => sampleRecord(sample, i + 1));
  #created = 0;

  all(): readonly MockAgent[] {
    return this.#agents;
  }

  find(uuid: unknown): MockAgent | undefined {
    return this.#agents.find((agent) => agent.uuid === uuid);
  }

  list(args: ApiOperationArgs) {
    const status = textOf(args.query?.status).trim();
    const search = textOf(args.query?.search).trim().toLowerCase();
    const rows = this.#agents.filter((agent) => (!status || status === 'all' || agent.status === status) && (!search || searchTextOf(agent).includes(search)));
    return mockPageOf(rows, mockPagingOf(args.query, { pageSize: AGENT_PAGE_SIZE }));
  }

  create(args: ApiOperationArgs): MockAgent {
    const body = bodyOf(args);
    this.#created += 1;
    const name = textOf(body.name).trim() || `New agent ${this.#created}`;
    const agent: MockAgent = {
      ...sampleRecord({ uuid: `agt_mock_new_${String(this.#created).padStart(3, '0')}`, name, status: 'creating', description: '' }, this.#agents.length + 1),
      ...body,
      uuid: `agt_mock_new_${String(this.#created).padStart(3, '0')}`,
      name,
      status: 'creating',
      workspace_uuid: args.envelopeOptions.workspaceUuid ?? MOCK_WORKSPACE_UUID,
      created_at: new Date(MOCK_EPOCH_MS).toISOString(),
    };
    this.#agents.unshift(agent);
    return agent;
  }

  update(uuid: unknown, args: ApiOperationArgs): MockAgent | undefined {
    const agent = this.find(uuid);
    if (!agent) return undefined;
    const { uuid: _uuid, workspace_uuid: _workspace, ...changes } = bodyOf(args);
    Object.assign(agent, changes, { updated_at: new Date().toISOString() });
    return agent;
  }

  remove(uuid: unknown): boolean {
    const before = this.#agents.length;
    this.#agents = this.#agents.filter((agent) => agent.uuid !== uuid);
    return this.#agents.length < before;
  }
}

function searchTextOf(agent: MockAgent): string {
  const metadata = agent.metadata as { scene?: unknown } | undefined;
  return [agent.name, agent.alias, metadata?.scene, agent.credential_provider, agent.uuid].map(textOf).join('\n').toLowerCase();
}
