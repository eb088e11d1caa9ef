import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { control, startLoopbackBackend, type LoopbackBackend } from '../../../chat/testing/loopback';
import {
  createConnectorDetailLoader,
  createIntegration,
  fetchAllIntegrations,
  fetchChannelHistory,
  fetchConnectorCatalogue,
  pollQrLogin,
  setAccountRuntime,
  startQrLogin,
} from './api';
import { readChannelAccount } from './model/channelAccount';
import { buildCredentialBody, readChannelLogin, readOverwriteConflict, readQrPollReply } from './model/channelConnection';
import { readChannelConnector } from './model/channelConnector';
import { prependChannelHistory, startChannelHistory } from './model/channelConversations';

let backend: LoopbackBackend;
beforeAll(async () => {
  backend = await startLoopbackBackend();
});
afterAll(() => backend.close());
beforeEach(async () => {
  await control(backend, 'DELETE', '/__test/channels/state');
  await control(backend, 'DELETE', '/__test/requests');
});

type Recorded = { method: string; path: string; query: string };
const requests = async () => (await control(backend, 'GET', '/__test/requests')) as Recorded[];
const settings = { permissionMode: 'default' as const, chatterboxEnabled: false, chatterboxRules: '', interactionTemplateId: '' };

describe('channel requests', () => {
  it('loads integrations in pages of 100 and stops on an empty page even when the total says more', async () => {
    await control(backend, 'POST', '/__test/channels/script', { integrationsTotalLie: 500 });
    const rows = await fetchAllIntegrations('agent-a');
    expect(rows).toHaveLength(4);
    const pages = (await requests()).filter((r) => r.path.endsWith('/im-integrations')).map((r) => new URLSearchParams(r.query));
    expect(pages.map((q) => [q.get('page'), q.get('page_size')])).toEqual([['1', '100'], ['2', '100']]);
  });

  it('asks for a connector detail once per platform', async () => {
    const loader = createConnectorDetailLoader('agent-a');
    const [first] = await Promise.all([loader.load('dingtalk', 'c1'), loader.load('dingtalk', 'c1')]);
    await loader.load('dingtalk', 'c1');
    expect(first?.credentialFields.map((f) => f.name)).toEqual(['client_id', 'client_secret']);
    const catalogue = (await fetchConnectorCatalogue('agent-a')).map((row) => readChannelConnector(row));
    expect(catalogue.find((c) => c?.platform === 'dingtalk')?.credentialFields).toEqual([]);
    expect((await requests()).filter((r) => r.path.endsWith('/channel-connectors/dingtalk'))).toHaveLength(1);
  });

  it('a taken account is a conflict until confirmed with overwrite', async () => {
    await fetchAllIntegrations('agent-b');
    const dingtalk = readChannelConnector(
      { platform: 'dingtalk', credential_schema: { fields: [{ name: 'client_id', required: true }, { name: 'client_secret', required: true }] } },
    );
    if (!dingtalk) throw new Error('no connector');
    const values = { client_id: 'ding_demo_client', client_secret: 's3cret' };
    const conflict = await createIntegration('agent-a', buildCredentialBody(dingtalk, values, settings, false)).then(
      () => undefined,
      (error: unknown) => readOverwriteConflict(error),
    );
    expect(conflict).toMatchObject({ differentAgent: true, existingAgentName: 'Billing Agent' });
    const reply = await createIntegration('agent-a', buildCredentialBody(dingtalk, values, settings, true));
    expect(readChannelAccount(reply, backend.url)?.platform).toBe('dingtalk');
    const state = (await control(backend, 'GET', '/__test/channels/state')) as { bodies: { body: { overwrite?: boolean } }[] };
    expect(state.bodies.map((b) => b.body.overwrite)).toEqual([undefined, true]);
  });

  it('an expired QR challenge reads as expired, an approved one names its account', async () => {
    for (const [outcome, expected] of [['expired', 'challenge'], ['approved', 'account']] as const) {
      await control(backend, 'POST', '/__test/channels/script', { qrOutcome: outcome, qrPendingPolls: 1 });
      const login = readChannelLogin(await startQrLogin('agent-a', 'weixin', {}));
      if (!login) throw new Error('no challenge');
      expect(readQrPollReply(login, await pollQrLogin('agent-a', 'weixin', login.challengeUuid, false)).kind).toBe('challenge');
      const outcomeRead = readQrPollReply(login, await pollQrLogin('agent-a', 'weixin', login.challengeUuid, false));
      expect(outcomeRead.kind).toBe(expected);
      if (outcomeRead.kind === 'challenge') expect(outcomeRead.challenge.status).toBe('expired');
    }
  });

  it('starts and stops an account', async () => {
    await fetchAllIntegrations('agent-a');
    const reply = await setAccountRuntime('agent-a', 'acc-weixin-demo', 'start');
    expect(reply).toMatchObject({ account: { runtime_status: 'running' } });
  });

  it.each([
    [false, ['26', '6'], 1],
    [true, ['26'], 6],
  ])('pages history by before_id (repeating cursor: %s)', async (repeat, asked, oldest) => {
    await control(backend, 'POST', '/__test/channels/script', { repeatCursor: repeat });
    const scope = { workspaceUuid: 'ws_demo', agentUuid: 'agent-a', accountUuid: 'acc-feishu-demo' };
    await fetchAllIntegrations('agent-a');
    const session = 'acc-feishu-demo-s01';
    let history = startChannelHistory(await fetchChannelHistory(scope, session, null));
    for (let guard = 0; history.nextBeforeId !== null && guard < 10; guard += 1) {
      const cursor = history.nextBeforeId;
      history = prependChannelHistory(history, cursor, await fetchChannelHistory(scope, session, cursor));
    }
    const cursors = (await requests()).filter((r) => r.path.endsWith('/messages')).map((r) => new URLSearchParams(r.query).get('before_id'));
    expect(cursors).toEqual([null, ...asked]);
    expect(history.messages.map((m) => Number(m.id))).toEqual(Array.from({ length: 46 - oldest }, (_, i) => i + oldest));
  });
});
