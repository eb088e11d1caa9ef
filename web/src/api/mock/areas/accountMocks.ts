// The signed-in user, the workspace and its catalogues, the user event stream and personal keys.
import { MOCK_WORKSPACE_UUID } from '../mockAgentStore';
import { adaptMockTemplate, MOCK_EPOCH_MS } from '../adaptTemplate';
import { answer, answerStream, type MockHandlerMap } from '../mockHandlers';

const ACCOUNT_UUID = 'acnt_mock_001';
/** The placeholder token the sign-in gate uses while the switch is on; it grants nothing anywhere else. */
export const MOCK_SESSION_TOKEN = 'mock-local-token';

export const MOCK_CURRENT_USER = {
  user_uuid: 'user_mock_001',
  account: 'demo@example.com',
  display_name: 'Demo User',
  email: 'demo@example.com',
  current_workspace_uuid: MOCK_WORKSPACE_UUID,
  default_workspace_uuid: MOCK_WORKSPACE_UUID,
  roles: ['owner'],
  accountInfo: { uuid: ACCOUNT_UUID, name: 'Demo User', email: 'demo@example.com', icon_url: '' },
  roleInfo: [{ uuid: 'owner', name: 'Owner' }],
  workspaceInfo: { uuid: MOCK_WORKSPACE_UUID, name: 'Demo workspace', desc: 'Sample data of the in-page backend', enableAI: true, language: 'en', timezone: 'UTC', versionType: 'standard' },
  siteInfo: { console: '', console_api: '', site_code: 'mock' },
};

// Which list key answers which quick-list type, as the workspace data service names them.
const QUICK_LIST_KEYS: Record<string, { key: string; row: Record<string, unknown> }> = {
  tracing_service: { key: 'tracingServiceInfos', row: { name: 'checkout-api', id: 'svc_checkout_1' } },
  dashboard: { key: 'dashboardInfos', row: { name: 'Database overview', dashboard_uuid: 'dash_1' } },
  rum_app: { key: 'rumAppInfos', row: { app_name: 'Storefront web', app_id: 'rum_store_1' } },
  host: { key: 'hostInfos', row: { hostname: 'web-1', id: 'host_1' } },
  container: { key: 'containerInfos', row: { name: 'redis-cache', reference: { target_kind: 'container', target_id: 'ctr_redis_1' } } },
  runbook: { key: 'runbookInfos', row: { title: 'Disk full on a database host', note_uuid: 'rb_disk_1' } },
};

const DAY_MS = 86_400_000;
const USAGE_AGENTS = ['agt_mock_001', 'agt_mock_002', 'agt_mock_003'];

function creditUsageOverview(range: string, timezone: string) {
  const days = range === '30d' ? 30 : range === '14d' ? 14 : 7;
  const start = Date.UTC(2026, 2, 18);
  const daily = USAGE_AGENTS.flatMap((agent, a) =>
    Array.from({ length: days }, (_, i) => ({ agent_uuid: agent, day_start_ms: start - i * DAY_MS, credits: String(((a + 1) * 7 + (i % 5) * 3) / 2) })),
  );
  const ranking = USAGE_AGENTS.map((agent) => ({
    agent_uuid: agent,
    credits: daily.filter((row) => row.agent_uuid === agent).reduce((total, row) => total + Number(row.credits), 0),
  })).sort((a, b) => b.credits - a.credits);
  const sum = ranking.reduce((total, row) => total + row.credits, 0);
  return { range, timezone, generated_at: start, daily_usage: daily, ranking, summary: { yesterday: { credits: 21 }, this_week: { credits: Math.min(sum, 140) }, this_month: { credits: sum } } };
}

function userSecretKey(uuid: string) {
  return {
    uuid,
    sk: 'sk-mock-0000-not-a-real-key',
    sk_prefix: 'sk-mock',
    account_uuid: ACCOUNT_UUID,
    anchor_workspace_uuid: MOCK_WORKSPACE_UUID,
    expires_at: null,
    last_used_at: null,
    created_at: MOCK_EPOCH_MS,
    updated_at: MOCK_EPOCH_MS,
  };
}

export function accountMocks(): MockHandlerMap {
  return {
    exchangeAuthToken: () => ({ token: MOCK_SESSION_TOKEN }),
    fetchCurrentUser: (args) => ({ ...structuredClone(MOCK_CURRENT_USER), current_workspace_uuid: args.envelopeOptions.workspaceUuid ?? MOCK_WORKSPACE_UUID }),
    getCurrentDeployment: () => ({ deployment_type: 'saas' }),
    postMeStream: answerStream({ type: 'heartbeat', payload: { workspace_uuid: MOCK_WORKSPACE_UUID, sent_at: '' } }),
    getWorkspaceRelevantInfoList: answer({
      roleInfos: { data: [{ role_uuid: 'role_support', display_name: 'Support', desc: 'First-line support staff' }] },
      acntInfos: {
        data: [
          { user_uuid: ACCOUNT_UUID, display_name: 'Demo User', username: 'demo', email: 'demo@example.com' },
          { user_uuid: 'acnt_mira_2', display_name: 'Mira Okafor', username: 'mira', email: 'mira@example.com' },
        ],
      },
    }),
    getWorkspaceDataQuickList: (args) => {
      const type = typeof args.query?.types === 'string' ? args.query.types : 'host';
      const entry = QUICK_LIST_KEYS[type] ?? QUICK_LIST_KEYS.host!;
      const rows = Array.from({ length: 3 }, (_, i) => adaptMockTemplate(entry.row, args, i + 1));
      return { [entry.key]: rows, pageInfo: { totalCount: rows.length, pageIndex: 1, pageSize: 1000, count: rows.length } };
    },
    getWorkspaceAgentCreditUsageOverview: (args) =>
      creditUsageOverview(typeof args.query?.range === 'string' ? args.query.range : '7d', typeof args.query?.timezone === 'string' ? args.query.timezone : 'UTC'),
    // The key service stamps its records in milliseconds.
    getUserSksCurrent: answer(userSecretKey('sk_mock_1')),
    postUserSks: (args) => ({ ...userSecretKey('sk_mock_2'), expires_at: (args.body as { expires_at?: unknown } | undefined)?.expires_at ?? null }),
  };
}
