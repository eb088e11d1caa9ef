// Workspace data the composer can reference with "@": services, dashboards, applications, hosts,
// containers and runbooks, paged as the service pages them.
//
// Test controls: PUT /__test/workspace-data {type: [items]} replaces a group's items.
import { envelope, readJson, sendJson } from '../server.mjs';

const LIST_KEYS = {
  tracing_service: 'tracingServiceInfos',
  dashboard: 'dashboardInfos',
  rum_app: 'rumAppInfos',
  host: 'hostInfos',
  container: 'containerInfos',
  runbook: 'runbookInfos',
};

const SAMPLE = {
  tracing_service: [{ name: 'checkout-api', id: 'svc-checkout' }, { name: 'payments', id: 'svc-payments' }],
  dashboard: [{ name: 'Database overview', dashboard_uuid: 'dash-db' }],
  rum_app: [{ app_name: 'Storefront web', app_id: 'rum-store' }],
  host: [{ hostname: 'db-2', id: 'host-db-2' }, { hostname: 'web-1', id: 'host-web-1' }],
  container: [{ name: 'redis-cache', reference: { target_kind: 'container', target_id: 'ctr-redis' } }],
  runbook: [{ title: 'Disk full on a database host', note_uuid: 'rb-disk' }],
};

export function register(app) {
  // One route serves both the composer and the scheduled prompt: the catalogue area's
  // resources (loaded first) join these samples.
  app.state.workspaceData ??= structuredClone(SAMPLE);
  for (const [type, items] of Object.entries(app.state.catalogueResources ?? {})) {
    app.state.workspaceData[type] = [...(app.state.workspaceData[type] ?? []), ...structuredClone(items)];
  }
  app.get('/api/v1/workspace/data/quick_list', (_req, res, { url }) => {
    const type = url.searchParams.get('types') ?? '';
    const key = LIST_KEYS[type];
    if (!key) return sendJson(res, 400, envelope(null, { success: false, code: 400, message: 'unknown type', errorCode: 'invalid_type' }));
    const pageIndex = Math.max(1, Number(url.searchParams.get('pageIndex')) || 1);
    const pageSize = Math.min(1000, Math.max(1, Number(url.searchParams.get('pageSize')) || 1000));
    const all = app.state.workspaceData[type] ?? [];
    const data = all.slice((pageIndex - 1) * pageSize, pageIndex * pageSize);
    sendJson(res, 200, envelope({ [key]: data, pageInfo: { totalCount: all.length, pageIndex, pageSize } }));
  });
  app.put('/__test/workspace-data', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    for (const [type, items] of Object.entries(body)) if (Array.isArray(items)) app.state.workspaceData[type] = items;
    sendJson(res, 200, { ok: true });
  });
}
