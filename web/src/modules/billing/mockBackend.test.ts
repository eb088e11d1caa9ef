// The usage page's readers over the in-page backend.
import { describe, expect, it } from 'vitest';

import { setUpMockBackend } from '../../api/mock/testing/setUpMockBackend';
import { fetchAgentLabels, fetchUsageOverview } from './api';

setUpMockBackend();

describe('usage with the switch on', () => {
  it('reports daily credits per agent and names the agents', async () => {
    const overview = await fetchUsageOverview({ accountUuid: 'acnt_mock_001', workspaceUuid: 'ws_mock_001', timeZone: 'UTC' }, '14d');
    expect(overview.dailyUsage).toHaveLength(3 * 14);
    expect(overview.ranking.map((entry) => entry.agentUuid).sort()).toEqual(['agt_mock_001', 'agt_mock_002', 'agt_mock_003']);
    expect(overview.summary.thisMonth).toBeGreaterThan(0);
    const labels = await fetchAgentLabels({ accountUuid: 'acnt_mock_001', workspaceUuid: 'ws_mock_001' }, ['agt_mock_002', 'gone']);
    expect(labels.find((label) => label.agentUuid === 'agt_mock_002')).toMatchObject({ name: 'Support Triage' });
  });
});
