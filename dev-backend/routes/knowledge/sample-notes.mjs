// Sample notes of the loopback workspace: the kinds a team keeps (runbooks, status pages,
// handbooks, a note migrated from the older notebook) and enough incident reviews to page.

const CPU_CHART = `\`\`\`chart
version: chart/v1
type: sequence
name: CPU usage by host
time: { range: 6h }
settings: { chartType: areaLine, globalUnit: [percent, "%"], precision: 1 }
queries:
  - { code: A, qtype: vql, q: "M::cpu:(avg(usage_total)) BY host", namespace: metric }
\`\`\``;

const DISK_RUNBOOK = `\`\`\`runbook
version: 1
name: disk-full
description: Free space on a web host whose root volume is above 90 %.
inputs:
  host: { description: Host name reported by the alert }
steps:
  - { id: check-usage, type: task, prompt: "Check disk usage on {{host}} with df -h and du on /var/log." }
  - id: clean
    type: parallel
    branches:
      - id: logs
        access: { writes: ["host:{{host}}"] }
        steps: [{ id: rotate-logs, type: task, prompt: Rotate and compress logs older than 7 days. }]
      - id: cache
        steps: [{ id: clear-cache, type: task, prompt: Clear the package manager cache. }]
  - id: verify
    type: decision
    prompt: Is usage below 80 % now?
    routes:
      - { id: done, matches: below 80 %, steps: [{ id: close, type: task, prompt: Resolve the alert with a summary. }] }
    otherwise: { id: escalate, steps: [{ id: page-owner, type: task, prompt: Page the service owner with the findings. }] }
\`\`\``;

const LATENCY_CHARTS = `## p95 latency

\`\`\`chart
version: chart/v1
type: sequence
name: p95 latency
time: { range: 1h }
settings: { globalUnit: [time, ms], precision: 0 }
queries:
  - { code: A, qtype: vql, q: "T::checkout:(percentile(duration, 95)) BY resource", namespace: tracing }
\`\`\`

\`\`\`chart
version: chart/v1
type: singlestat
name: Error rate
settings: { globalUnit: [percent, "%"], precision: 2 }
queries:
  - { code: A, qtype: promql, q: "sum(rate(http_errors_total[5m])) / sum(rate(http_requests_total[5m])) * 100" }
\`\`\`

\`\`\`chart
version: chart/v1
type: table
name: Slowest endpoints
time: { range: today }
queries:
  - { code: A, qtype: vql, q: "L::checkout:(count(*), avg(duration)) BY endpoint", name: Requests }
\`\`\``;

const HANDBOOK = `# On-call handbook

Welcome to the rotation. Read this before your first shift.

## Shifts

| Week | Primary | Secondary |
|:-----|:--------|:----------|
| 1    | Mei     | Jonas     |
| 2    | Jonas   | Priya     |

## Before you start

- [x] Access to the paging app
- [ ] VPN profile installed
  - [ ] Test it from home

See the [escalation policy](https://example.com/policy) and the [status page][status].

[status]: https://status.example.com
`;

const MIGRATED = `\`\`\`chart_json
${JSON.stringify({ type: 'text', name: '', queries: [{ query: { content: '# Legacy dashboard notes\n\nThis page was exported from the **old dashboards**. Charts below keep their settings.' } }] })}
\`\`\`

## 图表 1：Request map
\`\`\`chart_json
${JSON.stringify({ type: 'topology', name: 'Request map', queries: [{ query: { q: 'T::*' }, datasource: 'graph' }] })}
\`\`\`

## 图表 2：Host load
\`\`\`chart_json
${JSON.stringify({ type: 'heatmap', name: 'Host load', queries: [{ qtype: 'vql', query: { q: 'M::system:(avg(load5)) BY host', code: 'A' } }], extend: { settings: { gradualColor: { colorKey: 'interpolateYlOrBr' } } }, time: { range: '3h' } })}
\`\`\`
`;

const SERVICES = ['checkout', 'search', 'payments', 'auth', 'catalog'];

function incidentReview(index) {
  const service = SERVICES[index % SERVICES.length];
  const day = String((index % 28) + 1).padStart(2, '0');
  const month = String((index % 9) + 1).padStart(2, '0');
  return {
    title: `Incident review 2026-${month}-${day}: ${service} errors`,
    noteType: 'normal',
    tags: ['incident', service],
    tagKV: { service, severity: index % 3 === 0 ? 'sev1' : 'sev2' },
    content: `## Summary\n\nElevated 5xx on ${service} for ${10 + (index % 40)} minutes.\n\n## Actions\n\n1. Roll back the release\n2. Add an alert on queue depth\n`,
  };
}

export function sampleNotes() {
  return [
    { title: 'Disk full on web hosts', noteType: 'runbook', tags: ['disk', 'linux'], tagKV: { service: 'web', team: 'sre' }, content: `# Disk full on web hosts\n\nUse when the *disk usage* alert fires.\n\n${DISK_RUNBOOK}\n\n${CPU_CHART}\n` },
    { title: 'Checkout API latency', noteType: 'statuspages', tags: ['latency', 'checkout'], tagKV: { service: 'checkout', team: 'payments "core"' }, content: `Live view of the checkout service.\r\n\r\n${LATENCY_CHARTS.replace(/\n/g, '\r\n')}\r\n` },
    { title: 'On-call handbook', noteType: 'normal', tags: ['onboarding'], tagKV: { team: 'sre' }, content: HANDBOOK },
    { title: 'Legacy dashboard notes', noteType: 'normal', tags: ['migrated', 'dashboards'], tagKV: {}, content: MIGRATED },
    { title: 'Security contacts', noteType: 'normal', tags: ['security'], tagKV: { team: 'security' }, content: 'Report incidents to the security desk.\n', readOnly: true },
    ...Array.from({ length: 40 }, (_, index) => incidentReview(index)),
  ];
}
