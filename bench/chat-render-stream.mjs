#!/usr/bin/env node
// Streamed Markdown and report admission in Chromium, on the chat rendering review page.
//
//   node bench/chat-render-stream.mjs [rounds]
//
// Streamed Markdown: answers of 1, 4, 16 and 64 kB (table, fences, links, prose) are grown in
// 20-character deltas; each delta is committed synchronously and timed to the committed DOM.
// The same run draws every delta afresh (the whole message parsed and built again), which is
// what the chat did before block-wise streaming. Admission: a 64 KiB report of 256 components
// checked in full against the report language's parse alone.
//
// Builds the review page into its own folder when it is missing (delete the folder to rebuild). Writes the figures to standard output;
// bench/README.md keeps the latest ones.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const webDir = path.join(root, 'web');
const require = createRequire(path.join(webDir, 'package.json'));
const { chromium } = require('playwright-core');
const { serveWebUi } = await import(path.join(here, 'serve-dist.mjs'));

const ROUNDS = Number(process.argv[2] ?? 3);
// Its own output folder: the browser tests rebuild theirs at any time.
const DIST = path.join(webDir, 'node_modules/.tmp/chat-render-bench');
const PAGE = '/';

if (!existsSync(path.join(DIST, 'e2e/chat-render/chat-render.html'))) {
  execFileSync(process.execPath, [path.join(webDir, 'node_modules/vite/bin/vite.js'), 'build', '--logLevel', 'warn', '--config', 'e2e/chat-render/vite.config.ts', '--outDir', DIST], {
    cwd: webDir,
    env: { ...process.env, NODE_ENV: 'production' },
    stdio: 'inherit',
  });
}
// The static server answers every other path with index.html: make the review page that page.
copyFileSync(path.join(DIST, 'e2e/chat-render/chat-render.html'), path.join(DIST, 'index.html'));

function answer(size) {
  const parts = [];
  let index = 0;
  let length = 0;
  while (length < size) {
    const block = [
      `## Section ${index}\n\nThe service **stayed healthy**; see [the runbook](https://example.com/runbook/${index}) and \`kubectl get pods\`.\n\n`,
      `| Host | CPU | State |\n| --- | --- | --- |\n| db-${index} | ${index % 90}% | ok |\n| cache-${index} | ${(index * 7) % 90}% | ok |\n\n`,
      `\`\`\`bash\necho "step ${index}" && ls -la /var/log/app-${index}\n\`\`\`\n\n`,
      `- first point of ${index}\n- second point with *emphasis*\n\n`,
    ][index % 4];
    parts.push(block);
    length += block.length;
    index += 1;
  }
  return parts.join('').slice(0, size);
}

function report() {
  const lines = ['root = Card([' + Array.from({ length: 85 }, (_, i) => `s${i}`).join(', ') + '])'];
  for (let i = 0; i < 85; i += 1) {
    lines.push(`s${i} = Stack([h${i}, t${i}])`, `h${i} = CardHeader("Section ${i}", "Subtitle ${i}")`, `t${i} = TextContent("${'Body text of the section. '.repeat(25)}")`);
  }
  return lines.join('\n');
}

const stats = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95) };
};

const server = await serveWebUi(DIST, {});
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--no-first-run'] });
try {
  const page = await browser.newPage();
  await page.goto(`${server.url}${PAGE}?section=stream`);
  await page.waitForFunction(() => !!window.__chatRenderStream);
  console.log('Streamed Markdown, time per 20-character delta to committed DOM (ms)');
  console.log('| answer | block-wise median | p95 | full re-parse median | p95 | speed-up |');
  console.log('|---|---|---|---|---|---|');
  for (const kb of [1, 4, 16, 64]) {
    const text = answer(kb * 1024);
    const runs = { blocks: [], full: [] };
    for (let round = 0; round < ROUNDS; round += 1) {
      for (const mode of ['blocks', 'full']) {
        const times = await page.evaluate(
          async ({ text, remount }) => {
            const control = window.__chatRenderStream;
            control.set('', false, { sync: true });
            const times = [];
            // Time the deltas of the last 4 kB: the cost of a delta at that answer length.
            const from = Math.max(20, text.length - 4096);
            control.set(text.slice(0, from), true, { sync: true });
            for (let end = from + 20; end <= text.length; end += 20) {
              const started = performance.now();
              control.set(text.slice(0, end), true, { sync: true, remount });
              times.push(performance.now() - started);
              if (times.length % 25 === 0) await new Promise((resolve) => setTimeout(resolve, 0));
            }
            return times;
          },
          { text, remount: mode === 'full' },
        );
        runs[mode].push(...times);
      }
    }
    const blocks = stats(runs.blocks);
    const full = stats(runs.full);
    console.log(`| ${kb} kB | ${blocks.median.toFixed(2)} | ${blocks.p95.toFixed(2)} | ${full.median.toFixed(2)} | ${full.p95.toFixed(2)} | ${(full.median / blocks.median).toFixed(1)}x |`);
  }

  const source = report();
  const timing = await page.evaluate(
    async ({ source, rounds }) => {
      const bench = await window.__chatRenderAdmission();
      const time = (fn) => {
        const values = [];
        for (let i = 0; i < rounds; i += 1) {
          const started = performance.now();
          fn(source);
          values.push(performance.now() - started);
        }
        values.sort((a, b) => a - b);
        return values[Math.floor(values.length / 2)];
      };
      time(bench.admit);
      time(bench.parseOnly);
      return { admitted: bench.admit(source), admit: time(bench.admit), parse: time(bench.parseOnly) };
    },
    { source, rounds: 30 },
  );
  console.log('');
  console.log(`Report admission, ${new TextEncoder().encode(source).length} bytes, 256 components: admitted=${timing.admitted}`);
  console.log(`| admission check (median) | language parse alone (median) | ratio |`);
  console.log('|---|---|---|');
  console.log(`| ${timing.admit.toFixed(2)} ms | ${timing.parse.toFixed(2)} ms | ${(timing.admit / timing.parse).toFixed(2)}x |`);
} finally {
  await browser.close();
  await server.close();
}
