// The agent creation wizard's services: the template quick list and details, the agent-definition
// copilot (server-sent events, scripted), the name check and the create request. Created agents
// join the agents area's store, so the list, statuses and install settings know them at once.
//
// Test controls (each under /__test/agent-wizard):
//   DELETE /            default script, echoes and no faults
//   POST   /copilot     {script?: "deltas" | "whole" | "prose" | "cut" | "empty", delayMs?, chunk?,
//                       hold?} how the next copilot replies are told ("deltas": a fenced JSON answer
//                       in small pieces; "whole": one completed step; "prose": never JSON; "cut":
//                       the connection drops half-way); hold: true keeps each reply open after its
//                       last piece until released
//   GET    /copilot     {open}: copilot replies still open
//   POST   /copilot/release  ends the replies held open and holds no later one
//   POST   /echo        {autoUpdate?, permission?, modelSettings?} false: the create reply leaves
//                       that choice unconfirmed
//   POST   /faults      {route: "templates" | "template" | "copilot" | "nameCheck" | "create",
//                       status?, errorCode?, count?, mode?: "network", delayMs?}
import { randomBytes } from 'node:crypto';
import { envelope, readJson, sendJson } from '../server.mjs';
import { agentRecord } from './agents.mjs';

const PROFILE_MAX = 10_000;

const TEMPLATES = {
  en: [
    { template_id: 'tpl-release', name: 'Release Captain', description: 'Keeps the release checklist, watches the build matrix and tells the team what still blocks a release.', tags: ['delivery'], meta_json: { scene: 'release-engineering' } },
    { template_id: 'tpl-oncall', name: 'On-call Companion', description: 'Reads new alerts, groups related ones and drafts the first incident summary for whoever is on call.', tags: ['incident'], meta_json: { scenario: 'alert' } },
    { template_id: 'tpl-db', name: 'Database Caretaker', description: 'Watches slow queries, table growth and replication lag, and proposes index changes with evidence.', tags: [], meta_json: { domain: 'database-operations', icon_config: { preset: { icon: 'agent-4' } } } },
    { template_id: 'tpl-docs', name: 'Docs Gardener', description: '', tags: ['writing'], meta_json: { avatar: 'agent-5' } },
  ],
  zh: [
    { template_id: 'tpl-release', name: '发布船长', description: '维护发布检查清单，关注构建矩阵，告诉团队还有哪些问题阻塞发布。', tags: ['交付'], meta_json: { scene: 'release-engineering' } },
    { template_id: 'tpl-oncall', name: '值班伙伴', description: '阅读新告警，归并相关告警，并为值班同学起草第一版事件摘要。', tags: ['事件'], meta_json: { scenario: 'alert' } },
    { template_id: 'tpl-db', name: '数据库管家', description: '关注慢查询、表增长和复制延迟，并基于证据提出索引调整建议。', tags: [], meta_json: { domain: 'database-operations', icon_config: { preset: { icon: 'agent-4' } } } },
    { template_id: 'tpl-docs', name: '文档园丁', description: '', tags: ['写作'], meta_json: { avatar: 'agent-5' } },
  ],
};

function templateDetail(row, zh) {
  const title = row.name;
  const soul = zh
    ? `# ${title}\n\n${row.description || '整理并维护团队文档。'}\n\n## 性格\n- 冷静、简洁，先给结论再给证据\n`
    : `# ${title}\n\n${row.description || 'Tends the team documentation.'}\n\n## Personality\n- Calm and brief: the conclusion first, then the evidence\n`;
  const restriction = zh
    ? '# 行为边界\n\n- 未经确认不修改共享配置\n- 不在公开频道讨论客户信息\n'
    : '# Boundaries\n\n- Never change shared configuration without a yes\n- Customer names stay out of public channels\n';
  // One template sends its texts as objects with a path, as the service's stored templates do.
  return row.template_id === 'tpl-db'
    ? { ...row, soul: { content: soul, path: 'templates/db/soul.md' }, restriction: { text: restriction, resource_path: 'templates/db/restriction.md' } }
    : { ...row, soul, restriction };
}

function candidates(prompt, zh) {
  const asked = prompt.trim().slice(0, 60);
  const list = zh
    ? [
        { name: '巡检员', alias: '日常巡检', scene: 'observability-generalist', quote: `按你的描述：${asked}`,
          soul: '# 巡检员\n\n每天早上检查关键指标并给出一句话结论。\n\n## 风格\n- 先结论，后证据', restriction: '# 边界\n\n- 只读访问生产环境\n- 变更前先征求确认\n- 不在夜间打扰值班人员' },
        { name: '成本顾问', alias: '云成本', scene: 'cloud-cost-governance', quote: '每一分钱都有去处',
          soul: '# 成本顾问\n\n找出闲置资源并估算节省金额。', restriction: '# 边界\n\n- 不直接删除任何资源\n- 估算必须注明依据' },
      ]
    : [
        { name: 'Morning Patrol', alias: 'Daily checks', scene: 'observability-generalist', quote: `As you asked: ${asked}`,
          soul: '# Morning Patrol\n\nChecks the key dashboards every morning and sums them up in one sentence.\n\n## Style\n- Conclusion first, then evidence', restriction: '# Boundaries\n\n- Read-only access to production\n- Asks before any change\n- Never pages people at night' },
        { name: 'Cost Scout', alias: 'Cloud cost', scene: 'cloud-cost-governance', quote: 'Every cent has a reason',
          soul: '# Cost Scout\n\nFinds idle resources and estimates what removing them saves.', restriction: '# Boundaries\n\n- Never deletes a resource itself\n- Every estimate names its source' },
        { agent_profile: { title: 'Quote "Keeper"', tagline: 'Escapes \\ and "quotes" survive', identity: { summary: 'Keeps the team\'s runbooks honest.' } }, scenario: 'quality' },
      ];
  return { agents: list };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const event = (data, name) => `${name ? `event: ${name}\n` : ''}data: ${typeof data === 'string' ? data : JSON.stringify(data)}\n\n`;

function codePoints(text) {
  return typeof text === 'string' ? [...text].length : 0;
}

function fail(res, status, errorCode, message, content = null) {
  sendJson(res, status, envelope(content, { success: false, code: status === 200 ? 400 : status, errorCode, message }));
}

export function register(app) {
  const state = { open: 0, held: [] };
  const release = () => state.held.splice(0).forEach((resolve) => resolve());
  const reset = () => {
    release();
    state.copilot = { script: 'deltas', delayMs: 15, chunk: 12, hold: false };
    state.echo = { autoUpdate: true, permission: true, modelSettings: true };
    state.faults = [];
  };
  reset();
  app.state.agentWizard = state;
  const agents = () => app.state.agents;

  const faulted = async (route, req, res) => {
    const index = state.faults.findIndex((fault) => fault.route === route);
    if (index === -1) return false;
    const fault = state.faults[index];
    fault.count = (fault.count ?? 1) - 1;
    if (fault.count <= 0) state.faults.splice(index, 1);
    if (fault.delayMs) await sleep(fault.delayMs);
    if (fault.mode === 'network') req.socket.destroy();
    else fail(res, fault.status ?? 500, fault.errorCode ?? 'server_error', 'scripted failure');
    return true;
  };
  const zhOf = (req) => String(req.headers['accept-language'] ?? '').toLowerCase().startsWith('zh');

  app.get('/api/v1/agent-templates/quick-list', async (req, res) => {
    if (await faulted('templates', req, res)) return;
    sendJson(res, 200, envelope({ items: TEMPLATES[zhOf(req) ? 'zh' : 'en'] }));
  });
  app.get('/api/v1/agent-templates/:id', async (req, res, { params }) => {
    if (await faulted('template', req, res)) return;
    const zh = zhOf(req);
    const row = TEMPLATES[zh ? 'zh' : 'en'].find((template) => template.template_id === params.id);
    if (!row) return fail(res, 404, 'template_not_found', 'template not found');
    sendJson(res, 200, envelope(templateDetail(row, zh)));
  });

  app.post('/api/v1/agent/copilot/stream', async (req, res) => {
    if (await faulted('copilot', req, res)) return;
    const body = (await readJson(req)) ?? {};
    const prompt = typeof body.prompt === 'string' ? body.prompt : '';
    const zh = /[\u4e00-\u9fff]/.test(prompt);
    const { script, delayMs, chunk, hold } = state.copilot;
    res.writeHead(200, { 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-cache' });
    let closed = false;
    state.open += 1;
    res.on('close', () => {
      closed = true;
      state.open -= 1;
    });
    const send = async (text) => {
      if (closed) return;
      res.write(text);
      if (delayMs > 0) await sleep(delayMs);
    };
    await send(': connected\n\n');
    await send(event({ event: 'step_started', data: { step: 'draft' } }));
    await send(event({ stage: 'thinking' }, 'progress'));
    const answer = `\`\`\`json\n${JSON.stringify(candidates(prompt, zh), null, 1)}\n\`\`\``;
    if (script === 'whole') {
      await send(event({ event: 'step_completed', data: { step: { provider_response: { content: answer } } } }));
    } else if (script !== 'empty') {
      const text = script === 'prose' ? (zh ? '我暂时想不出合适的智能体，也许可以换个说法？{ 比如' : 'I could not think of a fitting agent { maybe try another wording') : answer;
      const pieces = [];
      for (let i = 0; i < text.length; i += chunk) pieces.push(text.slice(i, i + chunk));
      const stopAt = script === 'cut' ? Math.floor(pieces.length / 2) : pieces.length;
      for (let i = 0; i < stopAt; i += 1) await send(event({ event: 'model_output_delta', data: { delta: pieces[i] } }));
      if (script === 'cut') {
        req.socket.destroy();
        return;
      }
    }
    if (hold && state.copilot.hold && !closed) await new Promise((resolve) => {
      state.held.push(resolve);
      res.on('close', resolve);
    });
    await send(event('[DONE]'));
    if (!closed) res.end();
  });

  app.get('/api/v1/agents/name:check', async (req, res, { url }) => {
    if (await faulted('nameCheck', req, res)) return;
    const name = (url.searchParams.get('name') ?? '').trim();
    const exists = agents().agents.some((agent) => agent.name.trim().toLowerCase() === name.toLowerCase());
    sendJson(res, 200, envelope({ exists, available: !exists && name !== '', name }));
  });

  app.post('/api/v1/agents', async (req, res) => {
    if (await faulted('create', req, res)) return;
    const body = (await readJson(req)) ?? {};
    const profile = body.metadata?.agent_profile ?? {};
    const violations = ['soul', 'restriction']
      .map((name) => ({ field: `${name}.content`, actual_chars: codePoints(profile[name]?.content), max_chars: PROFILE_MAX }))
      .filter((violation) => violation.actual_chars > PROFILE_MAX);
    if (violations.length > 0) return fail(res, 200, 'agent_profile_too_long', 'agent profile too long', { violations });
    const name = typeof body.name === 'string' ? body.name.trim() : '';
    if (!name) return fail(res, 200, 'missing_required_fields', 'name is required');
    const store = agents();
    if (store.agents.some((agent) => agent.name === name)) return fail(res, 200, 'agent_name_exists', 'agent name already exists');
    const uuid = `agt-new-${randomBytes(4).toString('hex')}`;
    const record = agentRecord({
      uuid,
      name: name.slice(0, 40),
      description: typeof body.description === 'string' ? body.description.slice(0, 1000) : '',
      status: 'offline',
      install_mode: 'custom',
      icon_config: body.icon_config,
      permission_set: Array.isArray(body.permission_set) ? body.permission_set : ['*'],
      model_extra_config: body.model_extra_config,
      soul: profile.soul?.content ?? '',
      restriction: profile.restriction?.content ?? '',
      metadata: { scene: body.metadata?.scene ?? 'default' },
      first_connected_at: '',
      created_at: new Date().toISOString(),
      updated_at: new Date().toISOString(),
    });
    store.agents.unshift(record);
    const reply = { ...record };
    if (typeof body.auto_update_enabled === 'boolean' && state.echo.autoUpdate) reply.auto_update_enabled = body.auto_update_enabled;
    if (body.ozk_user_token_enabled === true) {
      store.ozk ??= new Map();
      store.ozk.set(uuid, { enabled: true, applied: false, reinstall_required: true });
      reply.ozk_user_token_enabled = state.echo.permission;
    } else reply.ozk_user_token_enabled = false;
    if (typeof body.byok_etcd_config_base64 === 'string') {
      store.byok ??= new Map();
      store.byok.set(uuid, { revision: 1, config_base64: body.byok_etcd_config_base64 });
      reply.byok_install_config_revision = state.echo.modelSettings ? 1 : 0;
    }
    sendJson(res, 200, envelope(reply));
  });

  app.delete('/__test/agent-wizard', (_req, res) => {
    reset();
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/agent-wizard/copilot', async (req, res) => {
    Object.assign(state.copilot, (await readJson(req)) ?? {});
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/agent-wizard/copilot', (_req, res) => sendJson(res, 200, { open: state.open }));
  app.post('/__test/agent-wizard/copilot/release', (_req, res) => {
    state.copilot.hold = false;
    release();
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/agent-wizard/echo', async (req, res) => {
    Object.assign(state.echo, (await readJson(req)) ?? {});
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/agent-wizard/faults', async (req, res) => {
    state.faults.push({ count: 1, ...((await readJson(req)) ?? {}) });
    sendJson(res, 200, { ok: true });
  });
}
