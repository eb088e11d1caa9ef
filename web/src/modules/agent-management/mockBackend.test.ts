// @vitest-environment jsdom
// The agent pages' readers over the in-page backend: what the views would show with the switch on.
import { describe, expect, it } from 'vitest';

import { setUpMockBackend } from '../../api/mock/testing/setUpMockBackend';
import { deleteAgentRecord, listAgents, uploadAgentAvatar, loadAccessSubjectOptions, loadAgentCreateCheck, loadAgentDetail, loadAgentStatuses, loadInstallCommands, renewAgentSubscription, saveAgentProfile } from './api';
import { createIntegration, deleteIntegration, fetchAllIntegrations, fetchConnectorCatalogue, setAccountRuntime, startQrLogin } from './channels/api';
import { readChannelLists } from './channels/model/channelLists';
import { readChannelLogin } from './channels/model/channelConnection';
import { loadAgentAutoUpdate, loadSelfObservability, saveAgentAutoUpdate, saveSelfObservability } from './runtimeApi';

setUpMockBackend();
const signal = new AbortController().signal;

describe('agent list and records', () => {
  it('lists the seven sample agents, filtered, searched and paged', async () => {
    const all = await listAgents({ pageSize: 24 });
    expect(all.total).toBe(7);
    expect(all.items.map((item) => item.agentUuid)).toHaveLength(7);
    expect(all.items.every((item) => item.displayName !== item.agentUuid && item.workspaceUuid !== '')).toBe(true);
    expect((await listAgents({ status: 'idle', pageSize: 24 })).items.map((item) => item.displayName)).toEqual(['Release Steward', '文档助手']);
    // The search reaches alias, scene, credential provider and uuid as well as the name.
    expect((await listAgents({ keyword: 'SCOUT' })).items.map((item) => item.displayName)).toEqual(['Research Scout']);
    expect((await listAgents({ keyword: 'finance' })).items.map((item) => item.displayName)).toEqual(['Billing Reconciler']);
    expect((await listAgents({ keyword: 'byok' })).total).toBe(2);
    expect((await listAgents({ keyword: 'agt_mock_004' })).items.map((item) => item.displayName)).toEqual(['Infra Watch']);
    const second = await listAgents({ page: 2, pageSize: 5 });
    expect([second.page, second.items.length, second.total, second.pageCount]).toEqual([2, 2, 7, 2]);
  });

  it('reads statuses, the creation check, a record and the people who may use it', async () => {
    expect(await loadAgentStatuses(['agt_mock_002', 'missing'])).toMatchObject([{ agentUuid: 'agt_mock_002', availability: 'busy' }]);
    expect(await loadAgentCreateCheck()).toMatchObject({ canCreateAgent: true, agentLimitReached: false, activeAgentCount: 7 });
    const detail = await loadAgentDetail('agt_mock_003');
    expect(detail).toMatchObject({ agentUuid: 'agt_mock_003', workspaceUuid: 'ws_mock_001' });
    expect(detail.draft.soul).toContain('文档助手');
    expect((await loadAccessSubjectOptions()).length).toBeGreaterThan(0);
    expect((await loadInstallCommands('agt_mock_001')).commands.host).toContain('kak_mock');
    const avatar = await uploadAgentAvatar(new File([new Uint8Array([137, 80, 78, 71])], 'face.png', { type: 'image/png' }));
    expect(avatar).toMatchObject({ iconKey: 'icon_mock_001', iconUrl: expect.stringMatching(/^blob:/) });
  });

  it('keeps profile changes, deletions and renewals for the page', async () => {
    const detail = await loadAgentDetail('agt_mock_001');
    await saveAgentProfile('agt_mock_001', { draft: { ...detail.draft, description: 'Now writes changelogs too.' }, name: 'Release Writer', notes: detail.notes });
    expect(await loadAgentDetail('agt_mock_001')).toMatchObject({ draft: { description: 'Now writes changelogs too.' } });
    expect((await listAgents({ keyword: 'writer' })).items.map((item) => item.agentUuid)).toEqual(['agt_mock_001']);
    await renewAgentSubscription('agt_mock_006');
    expect(await loadAgentStatuses(['agt_mock_006'])).toMatchObject([{ availability: 'idle' }]);
    await deleteAgentRecord('agt_mock_007');
    expect((await listAgents()).total).toBe(6);
    await expect(loadAgentDetail('agt_mock_007')).rejects.toMatchObject({ status: 404, errorCode: 'agent_not_found' });
  });
});

describe('agent settings', () => {
  it('remembers automatic updates and self-observability, raising the revision', async () => {
    const before = await loadAgentAutoUpdate('agt_mock_001', 'ws_mock_001', signal);
    const after = await saveAgentAutoUpdate('agt_mock_001', 'ws_mock_001', false, signal);
    expect(after).toMatchObject({ enabled: false, applied_enabled: false, state: 'applied', revision: before.revision + 1 });
    expect(await loadAgentAutoUpdate('agt_mock_001', 'ws_mock_001', signal)).toEqual(after);
    expect(await loadAgentAutoUpdate('agt_mock_002', 'ws_mock_001', signal)).toEqual(before);
    expect(await saveSelfObservability('agt_mock_001', true)).toMatchObject({ enabled: true, appliedEnabled: true });
    expect(await loadSelfObservability('agt_mock_001')).toMatchObject({ enabled: true });
  });

  it('keeps message channel bindings per agent, with the connector catalogue', async () => {
    const catalogue = await fetchConnectorCatalogue('agt_mock_001');
    const lists = readChannelLists(await fetchAllIntegrations('agt_mock_001'), catalogue, false, '');
    expect(lists.accounts.map((account) => account.platform).sort()).toEqual(['dingtalk', 'feishu', 'slack', 'weixin']);
    expect(lists.connectors.map((connector) => connector.platform)).toContain('wecom');
    const created = (await createIntegration('agt_mock_001', { platform: 'telegram', name: 'Alerts', credentials: { bot_token: 'x' } })) as { binding_uuid: string };
    const rows = await fetchAllIntegrations('agt_mock_001');
    expect(rows).toHaveLength(lists.accounts.length + 1);
    expect(await fetchAllIntegrations('agt_mock_002')).toHaveLength(lists.accounts.length);
    const account = readChannelLists(rows, catalogue, true, '').accounts.find((entry) => entry.platform === 'telegram');
    expect(account).toBeDefined();
    await setAccountRuntime('agt_mock_001', account!.accountUuid, 'stop');
    await deleteIntegration('agt_mock_001', created.binding_uuid);
    expect(await fetchAllIntegrations('agt_mock_001')).toHaveLength(lists.accounts.length);
    expect(readChannelLogin(await startQrLogin('agt_mock_001', 'weixin', {}))).toMatchObject({ status: 'pending' });
  });
});
