import type { CanvasBlock } from '../../../../chat';

/** One block of each type, as an agent investigating a latency alert would send them (review page and tests). */
export const SAMPLE_CANVAS_BLOCKS: readonly CanvasBlock[] = [
  { id: 'status', type: 'status', title: 'Checkout service', layout: { x: 0, y: 0, w: 4, h: 1 }, content: { status: 'degraded', message: 'p95 latency above 800 ms since 09:40', updated_at: '2026-01-01 09:52' } },
  { id: 'summary', type: 'summary', title: 'What happened', layout: { x: 4, y: 0, w: 8, h: 1 }, content: { text: 'Latency rose after the 09:35 deploy; the payment client retries on timeouts.' } },
  { id: 'metrics', type: 'metrics', title: 'Key metrics', layout: { x: 0, y: 1, w: 6, h: 1 }, content: { items: [{ label: 'p95 latency', value: 842, unit: 'ms', delta: '+310%', trend: 'critical' }, { label: 'Error rate', value: '0.4', unit: '%', delta: '-0.1', trend: 'ok' }] } },
  { id: 'chart', type: 'chart', title: 'p95 latency', layout: { x: 6, y: 1, w: 6, h: 2 }, content: { chart_type: 'line', unit: 'ms', series: [{ name: 'p95', points: [{ x: '09:30', y: 210 }, { x: '09:35', y: 230 }, { x: '09:40', y: 790 }, { x: '09:45', y: 842 }] }] } },
  { id: 'table', type: 'table', title: 'Slowest endpoints', layout: { x: 0, y: 2, w: 6, h: 2 }, content: { columns: [{ key: 'endpoint', label: 'Endpoint' }, { key: 'p95', label: 'p95 (ms)' }], rows: [{ endpoint: 'POST /pay', p95: 1210 }, { endpoint: 'GET /cart', p95: 180 }] } },
  { id: 'flow', type: 'investigation_flow', title: 'Investigation', layout: { x: 0, y: 4, w: 4, h: 2 }, content: { steps: [{ title: 'Check deploys', status: 'done' }, { title: 'Compare traces', status: 'in progress', detail: '42 traces sampled' }] } },
  { id: 'ledger', type: 'query_ledger', title: 'Queries run', layout: { x: 4, y: 4, w: 8, h: 2 }, content: { queries: [{ query: 'histogram_quantile(0.95, rate(http_duration_bucket[5m]))', source: 'metrics', status: 'ok', rows: 48, duration_ms: 120 }] } },
  { id: 'link', type: 'platform_link', title: 'Dashboard', layout: { x: 0, y: 6, w: 4, h: 1 }, content: { url: 'https://example.com/dashboards/checkout', label: 'Checkout overview', description: 'Opens in the browser' } },
  { id: 'findings', type: 'findings', title: 'Findings', layout: { x: 4, y: 6, w: 8, h: 1 }, content: { items: [{ title: 'Retry storm in the payment client', severity: 'high', detail: '3 retries per timeout' }] } },
  { id: 'evidence', type: 'evidence', title: 'Supporting traces', layout: { x: 0, y: 7, w: 6, h: 1 }, content: { items: [{ title: 'Trace 8f2c', source: 'tracing', excerpt: 'payment.authorize 1.1 s' }] } },
  { id: 'actions', type: 'actions', title: 'Next actions', layout: { x: 6, y: 7, w: 6, h: 1 }, content: { items: [{ title: 'Lower the retry count to 1', priority: 'high' }] } },
  { id: 'approvals', type: 'approval_list', title: 'Approvals', layout: { x: 0, y: 8, w: 6, h: 1 }, content: { items: [{ title: 'Roll back deploy 412', status: 'pending', requested_by: 'Ops Agent' }] } },
  { id: 'note', type: 'note', title: 'Note', layout: { x: 6, y: 8, w: 6, h: 1 }, content: { text: 'The **rollback** needs an owner; see `deploy 412`.' } },
];
