#!/usr/bin/env node
// The knowledge view's note editor in Chromium against plain tiptap, in the same run: opening a
// 2,000-block note (20 charts, 10 runbooks) to its first paint, and key press to the next paint
// while typing at the top, the middle and the end of it.
//
//   node bench/knowledge-editor-browser.mjs [--runs 7] [--keys 200]
//
// The note is stored in the loopback service and opened in the knowledge view (directory, note
// panel, editor; every change written back to Markdown and kept by the view; charts querying the
// service): from the press on its directory entry, another note shown before. Plain tiptap has the
// same kinds of nodes (starter kit, table, task list, image, placeholder), is mounted with the
// same Markdown and loads it through @tiptap/markdown. Opens alternate between the two after one
// warm-up each; keys are timed from their event time to a task queued from the next animation
// frame (which runs after that frame's paint). The page is bundled from web/src with Vite first.
import { spawn } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { BIG_NOTE_BLOCKS, bigNote, paragraphText } from './knowledge/bigNote.mjs';
import { serveWebUi } from './serve-dist.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const WEB = path.join(ROOT, 'web');
const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? Number(args[args.indexOf(name) + 1]) : fallback);
const RUNS = option('--runs', 7);
const KEYS = option('--keys', 200);
const require = createRequire(path.join(WEB, 'package.json'));
const { chromium } = require('playwright-core');

async function bundlePage() {
  const { build } = await import(pathToFileURL(require.resolve('vite')).href);
  const react = (await import(pathToFileURL(require.resolve('@vitejs/plugin-react')).href)).default;
  const outDir = await mkdtemp(path.join(tmpdir(), 'keph-bench-'));
  await build({
    configFile: false,
    root: WEB,
    mode: 'production',
    logLevel: 'warn',
    plugins: [
      react(),
      {
        // Packages named by the page resolve from web/, where they are installed.
        name: 'packages-from-web',
        resolveId(source, importer) {
          if (!importer?.startsWith(path.join(ROOT, 'bench')) || /^[./]/.test(source)) return null;
          return this.resolve(source, path.join(WEB, 'src/main.tsx'), { skipSelf: true });
        },
      },
    ],
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    build: {
      outDir,
      emptyOutDir: true,
      cssCodeSplit: false,
      lib: { entry: path.join(ROOT, 'bench/knowledge/editorBenchPage.tsx'), formats: ['es'], fileName: 'page', cssFileName: 'page' },
    },
  });
  await writeFile(
    path.join(outDir, 'index.html'),
    '<!doctype html><html lang="en"><head><meta charset="UTF-8"><link rel="stylesheet" href="/page.css">' +
      '<script src="/runtime-config.js"></script><script type="module" src="/page.js"></script></head>' +
      '<body><div id="root"></div><main style="max-width: 960px; margin: 0 auto"><div id="plain"></div></main></body></html>',
  );
  return outDir;
}

/** `node dev-backend/cli.mjs`, its address read from the first line it prints. */
async function startBackend() {
  const child = spawn(process.execPath, [path.join(ROOT, 'dev-backend/cli.mjs')], { stdio: ['ignore', 'pipe', 'inherit'] });
  const first = await new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once('line', resolve);
    child.once('exit', (code) => reject(new Error(`dev-backend ended early (${code})`)));
  });
  return { url: JSON.parse(first).url, close: () => child.kill('SIGTERM') };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function p95(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(0.95 * sorted.length))];
}

const TITLE = 'Big note';
const text = bigNote();
const lastText = paragraphText(BIG_NOTE_BLOCKS - 1).replace(/[*`]/g, '');
const outDir = await bundlePage();
const backend = await startBackend();
await fetch(`${backend.url}/api/v1/workspace/notes/add`, {
  method: 'POST',
  body: JSON.stringify({ title: TITLE, noteType: 'normal', tags: [], tagKV: {}, content: text }),
});
const ui = await serveWebUi(outDir, { VITE_APP_SHELL: 'web', VITE_API_BASE_URL: backend.url, VITE_DEFAULT_LOCALE: 'en-US' });
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'] });
try {
  const page = await (await browser.newContext({ locale: 'en-US', viewport: { width: 1280, height: 800 } })).newPage();
  page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
  await page.goto(`${ui.url}/`);
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  const open = (kind) =>
    kind === 'knowledge'
      ? page.evaluate(([title, last]) => window.__bench.openInView(title, last), [TITLE, lastText])
      : page.evaluate(([t, last]) => window.__bench.openPlain(t, last), [text, lastText]);
  const close = () => page.evaluate(() => window.__bench.unmount());

  const opens = { knowledge: [], plain: [] };
  for (let run = -1; run < RUNS; run += 1) {
    for (const kind of run % 2 === 0 ? ['knowledge', 'plain'] : ['plain', 'knowledge']) {
      const time = await open(kind);
      if (run >= 0) opens[kind].push(time);
      await page.waitForTimeout(100);
      await close();
    }
  }

  await page.evaluate(() => {
    window.__keys = [];
    document.addEventListener('keydown', (event) => {
      const start = event.timeStamp;
      requestAnimationFrame(() => setTimeout(() => window.__keys.push(performance.now() - start), 0));
    }, true);
  });
  const places = { top: 0, middle: BIG_NOTE_BLOCKS / 2, end: BIG_NOTE_BLOCKS - 1 };
  const typing = {};
  for (const kind of ['knowledge', 'plain']) {
    await open(kind);
    // Charts drawn and the page quiet before typing.
    await page.waitForFunction(() => document.querySelectorAll('[aria-busy="true"]').length === 0, null, { timeout: 60_000 });
    await page.waitForTimeout(500);
    for (const [place, index] of Object.entries(places)) {
      const paragraph = page.locator('.ProseMirror > p', { hasText: `Paragraph ${index} with` });
      await paragraph.scrollIntoViewIfNeeded();
      await paragraph.click();
      await page.keyboard.press('End');
      await page.evaluate(() => { window.__keys = []; });
      for (let key = 0; key < KEYS; key += 1) {
        await page.keyboard.press('abcdefghij'[key % 10]);
        await page.waitForTimeout(30);
      }
      await page.waitForTimeout(100);
      typing[`${kind}:${place}`] = await page.evaluate(() => window.__keys);
    }
    await close();
  }

  // The floor of this way of timing on this machine: the same keys in a bare text area.
  await page.evaluate(() => document.body.append(Object.assign(document.createElement('textarea'), { id: 'floor' })));
  await page.locator('#floor').click();
  await page.evaluate(() => { window.__keys = []; });
  for (let key = 0; key < KEYS; key += 1) {
    await page.keyboard.press('abcdefghij'[key % 10]);
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(100);
  const floor = await page.evaluate(() => window.__keys);

  const row = (label, knowledge, plain, unit = 'ms') =>
    console.log(`${label.padEnd(24)} ${knowledge.toFixed(1).padStart(7)} ${unit}  ${plain.toFixed(1).padStart(7)} ${unit}  ${(knowledge / plain).toFixed(2)}x`);
  console.log(`note: ${text.length} characters, ${BIG_NOTE_BLOCKS} blocks; ${RUNS} opens each (median), ${KEYS} keys per place (p95)`);
  console.log(`${''.padEnd(24)} ${'knowledge'.padStart(10)} ${'plain tiptap'.padStart(12)}`);
  row('open to first paint', median(opens.knowledge), median(opens.plain));
  for (const place of Object.keys(places)) {
    const knowledge = typing[`knowledge:${place}`];
    const plain = typing[`plain:${place}`];
    row(`key to paint, ${place} p95`, p95(knowledge), p95(plain));
    row(`key to paint, ${place} med`, median(knowledge), median(plain));
  }
  console.log(`bare text area: key to paint p95 ${p95(floor).toFixed(1)} ms, median ${median(floor).toFixed(1)} ms`);
} finally {
  await browser.close();
  await ui.close();
  backend.close();
  await rm(outDir, { recursive: true, force: true });
}
