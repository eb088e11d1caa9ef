#!/usr/bin/env node
// Cost of the login page's showcase in Chromium (web shell, pelisk brand): main-thread busy
// time per second over a 10 s idle window, and keystroke-to-paint in the username field, at
// 1,440 x 900 while the showcase plays, against the same page at 1,000 px (no showcase) in the
// same run; also with reduced motion and with a hidden document. Pixel ratio 1 and 2.
//
//   node bench/login-showcase.mjs [seconds]
//
// Needs a built web UI (web/dist). Writes the figures to standard output; bench/README.md
// keeps the latest ones.
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const require = createRequire(path.join(root, 'web/package.json'));
const { chromium } = require('playwright-core');
const { startBackend } = await import(path.join(root, 'dev-backend/server.mjs'));
const { serveWebUi } = await import(path.join(here, 'serve-dist.mjs'));

const SECONDS = Number(process.argv[2] ?? 10);
const KEYSTROKES = 30;
const CHROMIUM_ARGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];

const ONLY = process.env.BENCH_ONLY;
const ALL_VARIANTS = [
  { name: 'baseline, 1,000 px (no showcase)', width: 1000 },
  { name: 'showcase playing, 1,440 px', width: 1440 },
  { name: 'reduced motion, 1,440 px', width: 1440, reducedMotion: 'reduce' },
  { name: 'hidden document, 1,440 px', width: 1440, hidden: true },
];
const VARIANTS = ONLY ? ALL_VARIANTS.filter((variant) => variant.name.includes(ONLY)) : ALL_VARIANTS;

async function measure(browser, ui, variant, deviceScaleFactor) {
  const context = await browser.newContext({
    viewport: { width: variant.width, height: 900 },
    deviceScaleFactor,
    reducedMotion: variant.reducedMotion ?? 'no-preference',
    locale: 'en-US',
  });
  const page = await context.newPage();
  if (variant.hidden) {
    await page.addInitScript(() => {
      Object.defineProperty(document, 'visibilityState', { get: () => 'hidden' });
      Object.defineProperty(document, 'hidden', { get: () => true });
    });
  }
  await page.goto(`${ui.url}/login`);
  await page.locator('input[autocomplete="username"]').waitFor();
  await page.waitForTimeout(1_500);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskTime = async () => (await cdp.send('Performance.getMetrics')).metrics.find((metric) => metric.name === 'TaskDuration').value;
  const before = await taskTime();
  const started = Date.now();
  await page.waitForTimeout(SECONDS * 1_000);
  const busyPerSecond = ((await taskTime()) - before) / ((Date.now() - started) / 1_000);

  // Keystroke to the next frame after it was handled: the time from keydown to a task queued
  // from the following animation frame (which runs after that frame's paint).
  await page.evaluate(() => {
    const samples = [];
    window.__keySamples = samples;
    document.addEventListener('keydown', (event) => {
      const start = event.timeStamp;
      requestAnimationFrame(() => setTimeout(() => samples.push(performance.now() - start), 0));
    }, true);
  });
  await page.locator('input[autocomplete="username"]').click();
  for (let i = 0; i < KEYSTROKES; i += 1) {
    await page.keyboard.press('a');
    await page.waitForTimeout(60);
  }
  await page.waitForTimeout(200);
  const samples = (await page.evaluate(() => window.__keySamples)).sort((a, b) => a - b);
  await context.close();
  return { busyPerSecond, keyMedian: samples[Math.floor(samples.length / 2)] };
}

const backend = await startBackend();
const ui = await serveWebUi(path.join(root, 'web/dist'), {
  VITE_APP_SHELL: 'web',
  VITE_PRODUCT_BRAND: 'pelisk',
  VITE_API_BASE_URL: backend.url,
  VITE_DEFAULT_LOCALE: 'en-US',
  VITE_REMOTE_CONFIG_URL: `${backend.url}/no-remote-config.json`,
});
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: CHROMIUM_ARGS });
try {
  for (const ratio of [1, 2]) {
    console.log(`\npixel ratio ${ratio}, ${SECONDS} s idle window`);
    console.log('| page | main-thread busy | share of one core | keystroke to next frame (median) |');
    console.log('|---|---|---|---|');
    for (const variant of VARIANTS) {
      const { busyPerSecond, keyMedian } = await measure(browser, ui, variant, ratio);
      console.log(`| ${variant.name} | ${(busyPerSecond * 1_000).toFixed(1)} ms/s | ${(busyPerSecond * 100).toFixed(2)} % | ${keyMedian.toFixed(1)} ms |`);
    }
  }
} finally {
  await browser.close();
  await ui.close();
  await backend.close();
}
