// Series for chart queries: deterministic per query text, shaped like the service's replies.
// Faults on demand by a marker in the query text: "fault:running", "fault:failed",
// "fault:incomplete" (one entry fewer than queries).

const MAX_POINTS = 2_000;

function hash(text) {
  let value = 2166136261;
  for (let index = 0; index < text.length; index += 1) {
    value ^= text.charCodeAt(index);
    value = Math.imul(value, 16777619);
  }
  return value >>> 0;
}

function wave(seed, position) {
  const base = 20 + (seed % 50);
  return Math.round((base + 15 * Math.sin(position / 7 + (seed % 13)) + ((seed >> (position % 16)) & 7)) * 100) / 100;
}

function timeSeries(query, seed) {
  const [start, end] = Array.isArray(query.timeRange) ? query.timeRange : [Date.now() - 3_600_000, Date.now()];
  const interval = typeof query.interval === 'number' && query.interval > 0 ? query.interval * 1000 : 0;
  const byCount = Math.min(MAX_POINTS, Math.max(2, Number(query.maxPointCount) || 60));
  const count = interval > 0 ? Math.min(MAX_POINTS, Math.max(2, Math.floor((end - start) / interval))) : byCount;
  const step = (end - start) / count;
  const hosts = ['web-1', 'web-2', 'web-3'].slice(0, 1 + (seed % 3));
  const field = /\(([^()]*)\(([^()]*)\)/.exec(query.q ?? '')?.[2] ?? 'value';
  return hosts.map((host, offset) => ({
    name: String(query.q ?? '').split(':')[2] ?? 'metric',
    tags: { host },
    columns: ['time', field],
    values: Array.from({ length: count }, (_, position) => [Math.round(start + position * step), wave(seed + offset * 97, position)]),
  }));
}

function categorical(query, seed) {
  const endpoints = ['/cart', '/checkout', '/payment', '/orders', '/search'];
  return [
    {
      name: 'endpoints',
      tags: {},
      columns: ['endpoint', 'count', 'duration'],
      values: endpoints.map((endpoint, index) => [endpoint, 100 + ((seed >> index) & 255), wave(seed, index)]),
    },
  ];
}

/** One reply entry per query, as POST /api/v1/workspace/qv/query_data answers. */
export function chartDataEntries(queries, allowedWorkspaces) {
  const entries = queries.map((entry) => {
    const query = entry && typeof entry.query === 'object' && entry.query ? entry.query : {};
    const q = String(query.q ?? '');
    const foreign = (Array.isArray(query.workspaceUUIDs) ? query.workspaceUUIDs : []).find((uuid) => !allowedWorkspaces.includes(uuid));
    if (foreign) return { series: [], error: { message: `No access to workspace ${foreign}`, errorCode: 'workspace.forbidden' } };
    if (q.includes('fault:running')) return { series: [], is_running: true };
    if (q.includes('fault:failed')) return { series: [], query_status: 'failed', error: { message: 'Query timed out on the storage node', errorCode: 'query.timeout' } };
    const seed = hash(q);
    const tabular = q.startsWith('L::') || query.disableMultipleField === false;
    return { series: tabular ? categorical(query, seed) : timeSeries(query, seed) };
  });
  return queries.some((entry) => String(entry?.query?.q ?? '').includes('fault:incomplete')) ? entries.slice(1) : entries;
}
