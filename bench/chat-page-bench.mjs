// What the chat page benchmarks share: the loopback service (dev-backend's command line), the
// built web UI (web/dist) on a static loopback server, Debian's Chromium, and a signed-in chat
// page on a prepared session. Run `npx vite build` in web/ first.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const webDir = path.join(root, 'web');
const require = createRequire(path.join(webDir, 'package.json'));
const { chromium } = require('playwright-core');
const { serveWebUi } = await import(path.join(here, 'serve-dist.mjs'));

export const AGENT = 'a-ops';
export const TITLE = 'Disk pressure on db-2';

/** Starts `node dev-backend/cli.mjs` and reads its address from the first line it prints. */
async function startBackendProcess() {
  const child = spawn(process.execPath, [path.join(root, 'dev-backend/cli.mjs')], { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout });
  const first = await new Promise((resolve, reject) => {
    lines.once('line', resolve);
    child.once('exit', (code) => reject(new Error(`dev-backend ended early (${code})`)));
  });
  return {
    url: JSON.parse(first).url,
    close: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.once('exit', resolve);
      child.kill('SIGTERM');
    }),
  };
}

/** Percentile by rank (nearest rank), as the other page benchmarks read them. */
export function percentile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

/** `pages`: extra HTML pages served beside the web UI, by path; `contextOptions`: the browser context's own. */
export async function startChatBench(pages = {}, contextOptions = {}) {
  const dist = path.join(webDir, 'dist');
  if (!existsSync(path.join(dist, 'index.html'))) throw new Error('web/dist is missing: run `npx vite build` in web/ first');
  const backend = await startBackendProcess();
  // Without a session the web shell leaves for the loopback console, which signs in and comes back.
  let ui;
  const handOff = () => `${backend.url}/sso/handoff?${new URLSearchParams({ client: 'vorn', reason: 'missing_session', returnUrl: `${ui.url}/agents` })}`;
  const preset = { VITE_APP_SHELL: 'web', VITE_API_BASE_URL: backend.url, VITE_DEFAULT_LOCALE: 'en-US', VITE_REMOTE_CONFIG_URL: `${backend.url}/no-remote-config.json` };
  ui = await serveWebUi(dist, preset, pages);
  preset.VITE_DEFAULT_SOURCE_URL = handOff();
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'] });
  const context = await browser.newContext({ locale: 'en-US', viewport: { width: 1280, height: 800 }, ...contextOptions });

  const control = async (method, route, body) => {
    const response = await fetch(`${backend.url}${route}`, { method, ...(body !== undefined ? { body: JSON.stringify(body) } : {}) });
    if (!response.ok) throw new Error(`${method} ${route}: ${response.status}`);
    return response.json();
  };

  return {
    backend,
    ui,
    context,
    control,
    /** A session with the agent as its participant, answering every question with `autoAnswer`. */
    async prepareSession(session, autoAnswer) {
      await control('PUT', `/__test/sessions/${session}/record`, {
        name: TITLE,
        participants: [{ participant_id: `agent:${AGENT}` }],
        participant_info: [{ participant_id: `agent:${AGENT}`, kind: 'agent', name: 'Ops Agent', status: 'online' }],
      });
      await control('PUT', `/__test/sessions/${session}/config`, { auto_answer: autoAnswer });
    },
    /** Signs in (first time), opens the chat page of `session` and waits until the composer is free. */
    async openChat(session) {
      const page = await context.newPage();
      page.on('pageerror', (error) => console.error('page error:', String(error)));
      await page.goto(`${ui.url}/agents`);
      await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 30_000 });
      await page.goto(`${ui.url}/playground/chat?session_uuid=${session}`);
      await page.getByRole('heading', { level: 1, name: TITLE }).waitFor({ timeout: 30_000 });
      await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 30_000 });
      return page;
    },
    composer: (page) => page.getByRole('combobox', { name: /Describe your task/ }),
    /** Waits until no answer runs (the send button is back from Stop). */
    idle: (page) => page.waitForFunction(() => !document.querySelector('.composer__send[data-mode="stop"]'), null, { timeout: 60_000 }),
    async close() {
      await browser.close();
      await ui.close();
      await backend.close();
    },
  };
}
