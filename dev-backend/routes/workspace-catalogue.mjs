// What "/" and "@" offer in prompts: an agent's quick skills and the workspace's recent
// resources by group, in memory.
//
// Test controls (under /__test/workspace-catalogue):
//   PUT /skills/:agent   [skill, …]    the agent's quick skills from now on
import { envelope, readJson, sendJson } from '../server.mjs';

const SKILLS = [
  { uuid: 'skill-log-digest', name: 'log-digest', alias: 'Log digest', status: 'enabled', scope: ['ops'] },
  { uuid: 'skill-slo-report', name: 'slo-report', alias: 'SLO report', status: 'enabled', scope: ['ops'] },
  { uuid: 'skill-incident-review', name: 'incident-review', alias: 'Incident review', status: 'enabled', scope: ['ops'] },
  { uuid: 'skill-old', name: 'retired-skill', alias: 'Retired skill', status: 'disabled', scope: [] },
];

// Recent resources that the workspace data route offers beside its own samples.
export const CATALOGUE_RESOURCES = {
  tracing_service: ['checkout-api', 'payment-gateway', 'search-service'].map((name) => ({ id: `svc-${name}`, name })),
  dashboard: ['Service overview', 'Database latency'].map((name, index) => ({ dashboard_uuid: `dash-${index + 1}`, name })),
  rum_app: [{ app_id: 'rum-web', app_name: 'Storefront web' }],
  host: Array.from({ length: 14 }, (_, index) => ({ uuid: `host-${index + 1}`, hostname: `node-${String(index + 1).padStart(2, '0')}` })),
  container: [{ name: 'checkout-7f9c', reference: { target_kind: 'container', target_id: 'ctr-checkout-7f9c' } }],
  runbook: [{ note_uuid: 'rb-disk-full', title: 'Disk full runbook' }],
};

export function register(app) {
  const skills = new Map();
  // The agents' quick-skill route lives with the chat's agent models; it serves these lists for
  // agents it has no record of, and a list set here wins for its agent.
  app.state.catalogueSkills = { overrides: skills, defaults: SKILLS };
  app.state.catalogueResources = CATALOGUE_RESOURCES;
  app.put('/__test/workspace-catalogue/skills/:agent', async (req, res, { params }) => {
    const body = await readJson(req);
    skills.set(params.agent, Array.isArray(body) ? body : []);
    sendJson(res, 200, { ok: true });
  });

}
