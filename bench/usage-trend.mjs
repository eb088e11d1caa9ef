// The usage console's trend (bucketing, palette mixing and drawing with Chart.js) against
// Chart.js alone drawing the same data sets computed beforehand, alternating in one Chromium
// page. The goal is at most 1.3x.
//
//   node bench/usage-trend.mjs [--agents 200] [--days 30] [--runs 25]
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const WEB = path.join(ROOT, 'web');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(`--${name}`);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const AGENTS = option('agents', 200);
const DAYS = option('days', 30);
const RUNS = option('runs', 25);

const require = createRequire(path.join(WEB, 'package.json'));
const { build } = await import(pathToFileURL(require.resolve('vite')).href);
const playwright = await import(pathToFileURL(require.resolve('playwright-core')).href);
const chromium = playwright.chromium ?? playwright.default.chromium;

const outDir = await mkdtemp(path.join(tmpdir(), 'keph-bench-trend-'));
try {
  await build({
    configFile: false,
    root: WEB,
    logLevel: 'warn',
    // The entry lives outside the web project; its one package comes from there.
    resolve: { alias: [{ find: /^chart\.js$/, replacement: path.join(WEB, 'node_modules/chart.js/dist/chart.js') }] },
    publicDir: false,
    define: { 'process.env.NODE_ENV': '"production"' },
    build: { outDir, emptyOutDir: true, lib: { entry: path.join(ROOT, 'bench/usage-trend/entry.ts'), formats: ['iife'], name: 'trendBench', fileName: () => 'bench.js' } },
  });
  const html = path.join(outDir, 'index.html');
  await writeFile(html, '<!doctype html><html><body><script src="bench.js"></script></body></html>');
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    await page.goto(pathToFileURL(html).href);
    const { full, chartOnly } = await page.evaluate(([a, d, r]) => window.runBench(a, d, r), [AGENTS, DAYS, RUNS]);
    const median = (values) => [...values].sort((x, y) => x - y)[Math.floor(values.length / 2)];
    const f = median(full.slice(3));
    const c = median(chartOnly.slice(3));
    console.log(`trend ${DAYS} days x ${AGENTS} agents, median of ${RUNS - 3} runs after 3 warm-ups`);
    console.log(`  console path (bucketing, palette, drawing): ${f.toFixed(1)} ms`);
    console.log(`  Chart.js alone, precomputed data sets:      ${c.toFixed(1)} ms`);
    console.log(`  ratio: ${(f / c).toFixed(2)}x (goal <= 1.3x)`);
  } finally {
    await browser.close();
  }
} finally {
  await rm(outDir, { recursive: true, force: true });
}
