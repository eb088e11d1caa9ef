#!/usr/bin/env node
// Time from navigation to the first render of the application root in Chromium (web shell,
// release host answering at once), median of 10 fresh page loads, against an empty React page
// built the same way (Vite, the React plugin, a production build, served by the same server).
//
//   node bench/web-first-render.mjs [runs]
//
// Needs a built web UI (web/dist). Writes the figures to standard output; bench/README.md
// keeps the latest ones.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const webDir = path.join(root, 'web');
const require = createRequire(path.join(webDir, 'package.json'));
const { chromium } = require('playwright-core');
const { startBackend } = await import(path.join(root, 'dev-backend/server.mjs'));

const RUNS = Number(process.argv[2] ?? 10);
const CONFIG_PATH = '/vorn-app/config/keph/stable/current.json';
const CHROMIUM_ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

/** Builds the empty React page with the same tool chain as the application. */
function buildEmptyPage() {
  const dir = path.join(webDir, 'node_modules/.tmp/bench-empty-react');
  mkdirSync(dir, { recursive: true });
  writeFileSync(path.join(dir, 'index.html'), `<!doctype html>
<html lang="zh-CN"><head><meta charset="UTF-8" /><title>empty</title>
<script type="module" src="./main.jsx"></script></head>
<body><div id="root"></div></body></html>
`);
  writeFileSync(path.join(dir, 'main.jsx'), `import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
createRoot(document.getElementById('root')).render(<StrictMode><main>empty</main></StrictMode>);
`);
  writeFileSync(path.join(dir, 'vite.config.mjs'), `import react from '@vitejs/plugin-react';
export default { root: ${JSON.stringify(dir)}, plugins: [react()], logLevel: 'warn', build: { outDir: 'dist', emptyOutDir: true } };
`);
  execFileSync(process.execPath, [path.join(webDir, 'node_modules/vite/bin/vite.js'), 'build', '--config', path.join(dir, 'vite.config.mjs')], {
    cwd: dir,
    env: { ...process.env, NODE_ENV: 'production' },
    stdio: 'inherit',
  });
  return path.join(dir, 'dist');
}

async function serve(distDir, preset) {
  const { serveWebUi } = await import(path.join(here, 'serve-dist.mjs'));
  return serveWebUi(distDir, preset);
}

// Reports when #root first gets content, on the page's own clock (0 = navigation start). It
// reports through a binding, so the figure survives the page navigating on (the sign-in
// gate sends a visitor without a session to the source console).
const FIRST_RENDER_PROBE = () => {
  let reported = false;
  const mark = () => {
    const rootElement = document.getElementById('root');
    if (!reported && rootElement && rootElement.childElementCount > 0) {
      reported = true;
      window.__reportFirstRender(performance.now());
    }
  };
  new MutationObserver(mark).observe(document, { childList: true, subtree: true });
};

async function loadOnce(context, url) {
  const page = await context.newPage();
  let resolveTime;
  const time = new Promise((resolve) => {
    resolveTime = resolve;
  });
  await page.exposeFunction('__reportFirstRender', (ms) => resolveTime(ms));
  await page.addInitScript(FIRST_RENDER_PROBE);
  await page.goto(url, { waitUntil: 'commit' });
  const timeout = new Promise((_, reject) => setTimeout(() => reject(new Error(`no first render at ${url}`)), 20_000));
  const value = await Promise.race([time, timeout]);
  await page.close();
  return value;
}

/** Alternates the two pages load by load, so drifting machine load hits both alike. */
async function measurePair(context, firstUrl, secondUrl) {
  const first = [];
  const second = [];
  for (let i = 0; i < RUNS; i += 1) {
    first.push(await loadOnce(context, firstUrl));
    second.push(await loadOnce(context, secondUrl));
  }
  return [first.sort((a, b) => a - b), second.sort((a, b) => a - b)];
}

const median = (sorted) => (sorted.length % 2 ? sorted[(sorted.length - 1) / 2] : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2);

const backend = await startBackend();
await fetch(`${backend.url}/__test/release-host`, {
  method: 'PUT',
  headers: { 'Content-Type': 'application/json' },
  body: JSON.stringify({ path: CONFIG_PATH, body: { configVersion: 'bench', runtimeConfig: { VITE_APP_TITLE_ZH_CN: 'Bench' } } }),
});
const app = await serve(path.join(webDir, 'dist'), {
  VITE_APP_SHELL: 'web',
  VITE_REMOTE_CONFIG_URL: `${backend.url}${CONFIG_PATH}`,
  VITE_API_BASE_URL: backend.url,
  VITE_DEFAULT_SOURCE_URL: `${backend.url}/console`,
});
const empty = await serve(buildEmptyPage(), {});
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_ARGS });
try {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  // One warm-up load each, so neither side pays for the browser's first start.
  await loadOnce(context, empty.url);
  await loadOnce(context, app.url);
  const [emptyTimes, appTimes] = await measurePair(context, empty.url, app.url);
  const ratio = median(appTimes) / median(emptyTimes);
  const fmt = (ms) => `${ms.toFixed(1)} ms`;
  console.log(`runs: ${RUNS}`);
  console.log(`empty React page: median ${fmt(median(emptyTimes))} (min ${fmt(emptyTimes[0])}, max ${fmt(emptyTimes.at(-1))})`);
  console.log(`application root: median ${fmt(median(appTimes))} (min ${fmt(appTimes[0])}, max ${fmt(appTimes.at(-1))})`);
  console.log(`ratio: ${ratio.toFixed(2)} (goal: at most 1.5)`);
} finally {
  await browser.close();
  await app.close();
  await empty.close();
  await backend.close();
}
