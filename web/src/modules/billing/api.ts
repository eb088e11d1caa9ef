// The usage report and agent labels, through the short-lived promise cache.
import { getAgentsSummary, getWorkspaceAgentCreditUsageOverview } from '../../api';
import { readAgentLabels, type AgentLabel } from './model/agentLabels';
import { readUsageOverview, type UsageOverview, type UsageRange } from './model/overview';
import { createResponseCache, USAGE_CACHE_MAX_ENTRIES, USAGE_CACHE_TTL_MS } from './model/responseCache';

const cache = createResponseCache({ ttlMs: USAGE_CACHE_TTL_MS, maxEntries: USAGE_CACHE_MAX_ENTRIES });

export interface UsageScope {
  accountUuid: string;
  workspaceUuid: string;
  timeZone: string;
}

export function fetchUsageOverview(scope: UsageScope, range: UsageRange): Promise<UsageOverview> {
  const key = ['agent-credit-usage-overview', scope.accountUuid, scope.workspaceUuid, range, scope.timeZone].join('');
  return cache.get(key, async () =>
    readUsageOverview(
      await getWorkspaceAgentCreditUsageOverview({ range, timezone: scope.timeZone }, { workspaceUuid: scope.workspaceUuid || undefined }),
    ),
  );
}

export function fetchAgentLabels(scope: Pick<UsageScope, 'accountUuid' | 'workspaceUuid'>, agentUuids: string[]): Promise<AgentLabel[]> {
  const ids = [...agentUuids].sort();
  const key = ['agent-summary', scope.accountUuid, scope.workspaceUuid, ...ids].join('');
  return cache.get(key, async () => readAgentLabels(await getAgentsSummary({ agent_uuids: ids }, { workspaceUuid: scope.workspaceUuid || undefined })));
}
