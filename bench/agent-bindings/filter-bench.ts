// The agent workspace's skill and tool-server filters, per keystroke: 300 skills and 100 tool
// servers (three components of 20 tools each), typed one character at a time. The filters run
// inside the keystroke's frame, so their p95 should stay far below 16.7 ms.
//   node bench/chat-engine/run.mjs ../agent-bindings/filter-bench.ts
import { filterSkills, type BindableSkill } from '../../web/src/modules/agent-management/model/bindings/bindableSkill';
import { matchesMcpSearch, type BindableMcpServer } from '../../web/src/modules/agent-management/model/bindings/mcpSearch';
import { readResourceInstallation, type ResourceInstallation } from '../../web/src/modules/agent-management/model/bindings/resourceInstallation';

const GROUPS = ['builtin', 'market', 'custom'] as const;
const skills: BindableSkill[] = Array.from({ length: 300 }, (_, i) => ({
  id: `skill-${i}`,
  name: i % 5 === 0 ? `数据巡检 ${i}` : `Skill number ${i}`,
  alias: i % 3 === 0 ? `Alias ${i}` : '',
  description: `Checks deployments, reads dashboards and writes a short summary for run ${i}.`,
  icon: 'spark',
  imported: i % 4 === 0,
  group: GROUPS[i % 3]!,
}));
const servers: BindableMcpServer[] = Array.from({ length: 100 }, (_, i) => ({ id: `mcp-${i}`, name: `server-${i}`, description: `Tool server ${i} for the operations team` }));
const installations = new Map<string, ResourceInstallation>(
  servers.map((server) => [
    server.id,
    readResourceInstallation(
      {
        mcp_uuid: server.id,
        components: Array.from({ length: 3 }, (_, c) => ({
          component_id: `${server.id}::part-${c}`,
          transport: 'streamable_http',
          tools: Array.from({ length: 20 }, (_, t) => ({ name: `tool_${c}_${t}`, description: `Does operation ${t} of part ${c}` })),
        })),
      },
      'mcp',
    )!,
  ]),
);

function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))]!;
}

function measure(label: string, text: string, run: (query: string) => number) {
  const times: number[] = [];
  let kept = 0;
  for (let round = 0; round < 50; round += 1) {
    for (let end = 1; end <= text.length; end += 1) {
      const start = performance.now();
      kept += run(text.slice(0, end));
      times.push(performance.now() - start);
    }
  }
  console.log(`${label}: ${times.length} keystrokes, p50 ${percentile(times, 50).toFixed(3)} ms, p95 ${percentile(times, 95).toFixed(3)} ms (frame 16.7 ms; ${kept} rows kept)`);
}

measure('skills (300)', 'deploy summary 12', (query) => filterSkills(skills, 'all', query).length);
measure('tool servers (100 x 60 tools)', 'does operation 19', (query) => servers.filter((server) => matchesMcpSearch(server, installations.get(server.id), query)).length);
