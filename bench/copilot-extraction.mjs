// Candidate extraction of the agent creation copilot: a fenced {"agents": [...]} answer of
// 100 KB (and 200 KB) arrives as server-sent events of 10-byte deltas and is read the way the
// wizard reads it, each candidate taken as soon as its object closes.
//
//   node bench/copilot-extraction.mjs [--runs 5]
//
// Reports the mean cost per delta over the first and the last tenth of the 100 KB answer (they
// should stay close: a piece's cost must not grow with what came before it) and the total
// time of both sizes (the 200 KB one should take about twice as long). The module is bundled
// from web/src with Vite first, so the real code runs under Node.
import { mkdtemp, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath, pathToFileURL } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const WEB = path.join(ROOT, 'web');
const args = process.argv.slice(2);
const at = args.indexOf('--runs');
const RUNS = at >= 0 ? Number(args[at + 1]) : 5;
const DELTA = 10;

async function bundle() {
  const require = createRequire(path.join(WEB, 'package.json'));
  const { build } = await import(pathToFileURL(require.resolve('vite')).href);
  const outDir = await mkdtemp(path.join(tmpdir(), 'keph-bench-'));
  await build({
    configFile: false,
    root: WEB,
    logLevel: 'warn',
    build: {
      outDir,
      emptyOutDir: true,
      minify: false,
      lib: { entry: path.join(WEB, 'src/modules/agent-management/model/wizard/copilotReply.ts'), formats: ['es'], fileName: 'copilot' },
    },
  });
  const module = await import(pathToFileURL(path.join(outDir, 'copilot.js')).href);
  return { module, cleanup: () => rm(outDir, { recursive: true, force: true }) };
}

function answer(bytes) {
  const agents = [];
  let text = '';
  for (let i = 0; text.length < bytes; i += 1) {
    agents.push({
      name: `Agent ${i}`,
      quote: `Keeps "things" {calm} [${i}]`,
      soul: `# Agent ${i}\n\nWatches the queues and reports in short sentences.\n- Calm\n- Precise`,
      restriction: '# Boundaries\n\n- Never deletes data\n- Asks before any change',
    });
    text = `\`\`\`json\n${JSON.stringify({ agents }, null, 1)}\n\`\`\``;
  }
  const events = [];
  for (let i = 0; i < text.length; i += DELTA) events.push(`data: ${JSON.stringify({ event: 'model_output_delta', data: { delta: text.slice(i, i + DELTA) } })}\n\n`);
  return events;
}

function run(CopilotReply, events) {
  const reply = new CopilotReply('bench');
  const costs = new Float64Array(events.length);
  const start = performance.now();
  for (let i = 0; i < events.length; i += 1) {
    const before = performance.now();
    reply.push(events[i]);
    costs[i] = performance.now() - before;
  }
  reply.finish();
  return { total: performance.now() - start, costs, found: reply.personas.length };
}

const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const { module, cleanup } = await bundle();
try {
  const small = answer(100 * 1024);
  const large = answer(200 * 1024);
  const firsts = [];
  const lasts = [];
  const smallTotals = [];
  const largeTotals = [];
  let found = 0;
  for (let round = 0; round < RUNS + 1; round += 1) {
    const a = run(module.CopilotReply, small);
    const b = run(module.CopilotReply, large);
    if (round === 0) continue; // warm-up
    const tenth = Math.floor(a.costs.length / 10);
    firsts.push(mean(Array.from(a.costs.subarray(0, tenth))));
    lasts.push(mean(Array.from(a.costs.subarray(a.costs.length - tenth))));
    smallTotals.push(a.total);
    largeTotals.push(b.total);
    found = a.found;
  }
  const first = median(firsts);
  const last = median(lasts);
  console.log(`100 KB: ${small.length} deltas, ${found} candidates`);
  console.log(`per delta, first tenth: ${(first * 1000).toFixed(2)} µs; last tenth: ${(last * 1000).toFixed(2)} µs; ratio ${(last / first).toFixed(2)}`);
  console.log(`total: 100 KB ${median(smallTotals).toFixed(1)} ms; 200 KB ${median(largeTotals).toFixed(1)} ms; ratio ${(median(largeTotals) / median(smallTotals)).toFixed(2)}`);
} finally {
  await cleanup();
}
