#!/usr/bin/env node
// Search on the agent list and the workspace's skill and tool-server filters, in Chromium against
// the loopback service.
//
//   node bench/agents-search.mjs [rounds]        # default 6 rounds per side
//
// Agent list: 1,000 agents against 10, rounds alternating, each on a freshly loaded list. A round
// types four queries one key every 60 ms (faster than the list's 300 ms commit), waits for the
// search reply, then clears the field. Each key is timed from its event time to a task queued
// from the next animation frame (it runs after that frame's paint): Event Timing leaves out
// events under 16 ms, so it cannot give these figures. Each search reply is timed from the end of
// its response (resource timing) to the paint after the list's first change that follows it.
// Skills (300, in the three groups) and tool servers (100): each key is timed the same way, and the
// rows on screen in the key's frame are compared with the rows 100 ms later, so a filter that
// lands after the key's frame is counted.
// Needs web/dist (`npx vite build` in web/). Figures go to standard output; bench/README.md keeps them.
import { percentile, startChatBench } from './chat-page-bench.mjs';

const ROUNDS = Number(process.argv[2] ?? 6);
const QUERIES = ['agent 12', '数据巡检 1', 'agent 9', 'generated'];
const FRAME = 1000 / 60;

const fmt = (values) => `p50 ${percentile(values, 0.5).toFixed(1)} / p95 ${percentile(values, 0.95).toFixed(1)} ms (${values.length})`;

/** Key timing and list-change painting, installed once per page. */
function instrument(rowSelector) {
  window.__keys = [];
  window.__paints = [];
  window.__sampling = false;
  const rows = () => document.querySelectorAll(rowSelector).length;
  document.addEventListener('keydown', (event) => {
    if (!window.__sampling) return;
    const start = event.timeStamp;
    requestAnimationFrame(() => {
      const inFrame = rows();
      setTimeout(() => {
        const painted = performance.now() - start;
        setTimeout(() => window.__keys.push({ painted, inFrame, settled: rows() }), 100);
      }, 0);
    });
  }, true);
  let scheduled = false;
  new MutationObserver(() => {
    if (scheduled) return;
    scheduled = true;
    const changedAt = performance.now();
    requestAnimationFrame(() => setTimeout(() => {
      scheduled = false;
      window.__paints.push({ changedAt, paintedAt: performance.now() });
    }, 0));
  }).observe(document.body, { subtree: true, childList: true, characterData: true });
}

async function typeKeys(page, text, gapMs) {
  for (const key of text) {
    await page.keyboard.type(key);
    await page.waitForTimeout(gapMs);
  }
}

async function clearField(page, input) {
  await input.click();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
}

const bench = await startChatBench();
try {
  const results = { 10: { keys: [], replies: [], toChange: [] }, 1000: { keys: [], replies: [], toChange: [] } };
  // Signs in once. The web shell keeps the session for the tab, so every round reloads this one.
  const page = await bench.context.newPage();
  page.on('pageerror', (error) => console.error('page error:', String(error)));
  await page.goto(`${bench.ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 30_000 });

  const listRound = async (count, record) => {
    await bench.control('POST', '/__test/agents/seed', { count, statuses: ['idle', 'busy', 'offline'] });
    await page.goto(`${bench.ui.url}/agents`);
    await page.locator('article.agents-page__card').first().waitFor({ timeout: 30_000 });
    await page.evaluate(instrument, 'article.agents-page__card');
    const input = page.getByRole('searchbox', { name: 'Search Agent' });
    await input.click();
    await page.evaluate(() => performance.clearResourceTimings());
    for (const query of QUERIES) {
      await page.evaluate(() => { window.__sampling = true; });
      await typeKeys(page, query, 60);
      await page.evaluate(() => { window.__sampling = false; });
      await page.waitForTimeout(900);
      await clearField(page, input);
      await page.waitForTimeout(900);
    }
    const { keys, paints, replies } = await page.evaluate(() => ({
      keys: window.__keys,
      paints: window.__paints,
      replies: performance.getEntriesByType('resource')
        .filter((entry) => entry.name.includes('/api/v1/agents/available'))
        .map((entry) => entry.responseEnd),
    }));
    if (!record) return;
    results[count].keys.push(...keys.map((key) => key.painted));
    for (const end of replies) {
      const paint = paints.find((entry) => entry.changedAt >= end);
      if (!paint) continue;
      results[count].replies.push(paint.paintedAt - end);
      results[count].toChange.push(paint.changedAt - end);
    }
  };

  await listRound(1000, false);
  await listRound(10, false);
  for (let round = 0; round < ROUNDS; round += 1) {
    await listRound(1000, true);
    await listRound(10, true);
  }
  const big = results[1000];
  const small = results[10];
  console.log(`agent list, 10 agents:    keys ${fmt(small.keys)}; reply to paint ${fmt(small.replies)}, of which to the list's change ${fmt(small.toChange)}`);
  console.log(`agent list, 1,000 agents: keys ${fmt(big.keys)}; reply to paint ${fmt(big.replies)}, of which to the list's change ${fmt(big.toChange)}`);
  console.log(`  p95 ratio 1,000 / 10: ${(percentile(big.keys, 0.95) / percentile(small.keys, 0.95)).toFixed(2)}x; ` +
    `replies painted within a frame: ${big.replies.filter((ms) => ms <= FRAME).length} of ${big.replies.length}`);

  // The workspace's bindings of a sample agent (the generated agents make way for the samples
  // again): 100 skills in each of the three groups, 100 tool servers.
  await bench.control('DELETE', '/__test/agents');
  for (const [group, scope] of [['builtin', 'public'], ['market', 'market'], ['custom', 'workspace']]) {
    for (let i = 0; i < 100; i += 1) {
      await bench.control('POST', '/__test/skills/seed', {
        id: `bench-${group}-${i}`,
        name: i % 5 === 0 ? `数据巡检 ${group} ${i}` : `Skill ${group} ${i}`,
        scope,
        source_type: 'manual',
        description: `Checks deployments, reads dashboards and writes a short summary for run ${i}.`,
      });
    }
  }
  await bench.control('POST', '/__test/mcp/servers', { count: 100 });

  const filterRounds = async (view, label, searchName, rowSelector, queries) => {
    const keys = [];
    for (let round = 0; round < ROUNDS + 1; round += 1) {
      await page.goto(`${bench.ui.url}/agents/agt-release/workspace/${view}`);
      await page.locator(rowSelector).nth(50).waitFor({ timeout: 30_000 });
      await page.evaluate(instrument, rowSelector);
      const input = page.getByRole('searchbox', { name: searchName }).or(page.getByRole('textbox', { name: searchName }));
      await input.click();
      for (const query of queries) {
        await page.evaluate(() => { window.__sampling = true; });
        await typeKeys(page, query, 150);
        await page.evaluate(() => { window.__sampling = false; });
        await clearField(page, input);
        await page.waitForTimeout(300);
      }
      const got = await page.evaluate(() => window.__keys);
      if (round > 0) keys.push(...got);
    }
    const late = keys.filter((key) => key.inFrame !== key.settled).length;
    console.log(`${label}: keys ${fmt(keys.map((key) => key.painted))}; filter in the key's frame: ${keys.length - late} of ${keys.length}`);
  };
  await filterRounds('skills', 'skills (300)', 'Search Skills', '[data-testid="agent-skills-view"] .skill-card-list > *', ['skill market 1', '数据巡检', 'summary']);
  await filterRounds('mcp-servers', 'tool servers (100)', 'Search MCP Servers', '[data-testid="agent-mcp-view"] article', ['bulk-04', 'bulk-1', 'uvx']);
} finally {
  await bench.close();
}
