// Credit usage of the workspace's agents and the agent summaries that label them. The sample
// report is computed from a fixed per-agent pattern so every range and time zone agrees.
//
// Test controls (under /__test/usage):
//   POST   /faults  {method, path (regex), status, code, errorCode, message, times, delayMs}
//   PUT    /agents  {agents: [{agent_uuid, name, daily}]}   replaces the sample agents
//   PUT    /report  {body}   answers the overview with this content as given (null: computed)
//   DELETE /state   back to the samples
import { installFaults } from '../faults.mjs';
import { envelope, readJson, sendJson } from '../server.mjs';

const DAY = 86_400_000;
const SAMPLE_AGENTS = [
  { agent_uuid: 'agent-ops-0001', name: 'Ops Sentinel', daily: [42, 38, 51, 47, 60, 12, 9] },
  { agent_uuid: 'agent-sales-0002', name: 'Sales Briefing', daily: [18, 22, 19, 25, 21, 4, 2] },
  { agent_uuid: 'agent-docs-0003', name: 'Docs Librarian', daily: [7.5, 8, 6.25, 9, 11, 0, 0] },
  { agent_uuid: 'agent-retired-0004', name: null, daily: [1, 0, 0, 2, 0, 0, 0] },
];

function validZone(zone) {
  try {
    new Intl.DateTimeFormat('en-US', { timeZone: zone });
    return true;
  } catch {
    return false;
  }
}

function startOfDay(time, zone) {
  const parts = Object.fromEntries(
    new Intl.DateTimeFormat('en-US', { timeZone: zone, hourCycle: 'h23', year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', second: '2-digit' })
      .formatToParts(new Date(time))
      .filter((p) => p.type !== 'literal')
      .map((p) => [p.type, Number(p.value)]),
  );
  const local = Date.UTC(parts.year, parts.month - 1, parts.day);
  const offset = Date.UTC(parts.year, parts.month - 1, parts.day, parts.hour, parts.minute, parts.second) - Math.floor(time / 1000) * 1000;
  return local - offset;
}

function report(agents, range, zone, now) {
  const days = { '7d': 7, '14d': 14, '30d': 30 }[range] ?? 7;
  const today = startOfDay(now, zone);
  const daily = [];
  for (const agent of agents) {
    for (let i = 0; i < days; i += 1) {
      const credits = agent.daily[i % agent.daily.length];
      if (credits > 0) daily.push({ agent_uuid: agent.agent_uuid, day_start_ms: startOfDay(today - i * DAY + DAY / 2, zone), credits: String(credits) });
    }
  }
  const sum = (uuid, count) => {
    const agent = agents.find((a) => a.agent_uuid === uuid);
    let total = 0;
    for (let i = 0; i < count; i += 1) total += agent.daily[i % agent.daily.length];
    return total;
  };
  const ranking = agents.map((agent) => ({ agent_uuid: agent.agent_uuid, credits: sum(agent.agent_uuid, days) }));
  const all = (from, count) => agents.reduce((total, agent) => total + Array.from({ length: count }, (_, i) => agent.daily[(from + i) % agent.daily.length]).reduce((a, b) => a + b, 0), 0);
  return {
    range,
    timezone: zone,
    generated_at: now,
    daily_usage: daily,
    ranking,
    summary: { yesterday: { credits: all(1, 1) }, this_week: { credits: all(0, 7) }, this_month: { credits: all(0, 30) } },
  };
}

export function register(app) {
  const state = { agents: SAMPLE_AGENTS, report: null };
  app.state.usage = state;
  const faults = installFaults(app, '/__test/usage/faults');

  app.put('/__test/usage/agents', async (req, res) => {
    state.agents = ((await readJson(req)) ?? {}).agents ?? SAMPLE_AGENTS;
    sendJson(res, 200, { ok: true });
  });
  app.put('/__test/usage/report', async (req, res) => {
    state.report = ((await readJson(req)) ?? {}).body ?? null;
    sendJson(res, 200, { ok: true });
  });
  app.delete('/__test/usage/state', (_req, res) => {
    Object.assign(state, { agents: SAMPLE_AGENTS, report: null });
    faults.clear();
    sendJson(res, 200, { ok: true });
  });

  app.get('/api/v1/workspace/agent-credit-usage/overview', (_req, res, { url }) => {
    const range = url.searchParams.get('range') ?? '7d';
    const zone = url.searchParams.get('timezone') ?? 'UTC';
    if (!['7d', '14d', '30d'].includes(range)) return sendJson(res, 400, envelope(null, { success: false, code: 400, errorCode: 'invalid_range', message: 'range must be 7d, 14d or 30d' }));
    if (!validZone(zone)) return sendJson(res, 400, envelope(null, { success: false, code: 400, errorCode: 'invalid_timezone', message: 'unknown time zone' }));
    sendJson(res, 200, envelope(state.report ?? report(state.agents, range, zone, Date.now())));
  });

  app.post('/api/v1/agents/summary', async (req, res) => {
    const ids = ((await readJson(req).catch(() => undefined)) ?? {}).agent_uuids;
    if (!Array.isArray(ids)) return sendJson(res, 400, envelope(null, { success: false, code: 400, errorCode: 'invalid_request_body', message: 'agent_uuids must be a list' }));
    const found = state.agents.filter((agent) => agent.name && ids.includes(agent.agent_uuid));
    const data = found.map((agent) => ({ agent_uuid: agent.agent_uuid, name: agent.name, icon_config: { type: 'preset', preset: 'robot' } }));
    sendJson(res, 200, envelope({ data, missing_agent_uuids: ids.filter((id) => !found.some((agent) => agent.agent_uuid === id)) }));
  });
}
