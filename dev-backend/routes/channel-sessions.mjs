// The channel conversations an agent can deliver results to, in memory. Every agent has the
// same sample set the first time it is asked for; a test may replace an agent's list.
//
// Test controls (under /__test/channel-sessions):
//   PUT    /:agent   [session, …]   the agent's sessions from now on
//   GET    /log                     the queries the list route answered, in order
//   DELETE /state                   forget everything
import { envelope, readJson, sendJson } from '../server.mjs';

const PLATFORMS = ['feishu', 'dingtalk', 'wecom', 'slack', 'telegram', 'weixin'];

function sampleSessions(agentUuid) {
  return Array.from({ length: 24 }, (_, index) => {
    const number = index + 1;
    const platform = PLATFORMS[index % PLATFORMS.length];
    return {
      uuid: `chs-${agentUuid}-${String(number).padStart(2, '0')}`,
      name: `${number % 3 === 0 ? 'Ops' : 'Support'} room ${number}`,
      chat_id: `${platform}:chat-${number}`,
      chat_type: number % 4 === 0 ? 'private' : 'group',
      platform,
      channel_account_name: `${platform} bot`,
      channel_account_uuid: `acct-${platform}`,
      channel_account_status: 'active',
      runtime_status: number % 5 === 0 ? 'running' : 'idle',
      status: 'active',
    };
  });
}

export function register(app) {
  const state = { sessions: new Map(), log: [] };
  const sessionsOf = (agent) => {
    if (!state.sessions.has(agent)) state.sessions.set(agent, sampleSessions(agent));
    return state.sessions.get(agent);
  };

  app.put('/__test/channel-sessions/:agent', async (req, res, { params }) => {
    const body = await readJson(req);
    state.sessions.set(params.agent, Array.isArray(body) ? body : []);
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/channel-sessions/log', (_req, res) => sendJson(res, 200, state.log));
  app.delete('/__test/channel-sessions/state', (_req, res) => {
    state.sessions.clear();
    state.log.length = 0;
    sendJson(res, 200, { ok: true });
  });

  app.get('/api/v1/agents/:agent/channel-sessions', (_req, res, { params, url }) => {
    state.log.push(Object.fromEntries(url.searchParams));
    const search = (url.searchParams.get('search') ?? '').toLowerCase();
    const platform = url.searchParams.get('platform');
    const items = sessionsOf(params.agent)
      .filter((session) => !platform || session.platform === platform)
      .filter((session) => !search || [session.name, session.platform, session.channel_account_name].some((text) => text.toLowerCase().includes(search)));
    const pageIndex = Math.max(1, Number(url.searchParams.get('page')) || 1);
    const pageSize = Math.max(1, Number(url.searchParams.get('page_size')) || 20);
    const data = items.slice((pageIndex - 1) * pageSize, pageIndex * pageSize);
    sendJson(res, 200, envelope({ data, pageInfo: { count: data.length, pageIndex, pageSize, totalCount: items.length } }));
  });
}
