import type { Page } from 'playwright-core';

import { CHAT_DIALOGS_DIST_DIR, DIST_DIR, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer } from '../harness';

export interface ChatHarness {
  backend: StartedBackend;
  ui: WebUiServer;
  browser: StartedBrowser;
  control(method: string, path: string, body?: unknown): Promise<unknown>;
  /** Signs in through the loopback console, then opens the conversation of `session`. */
  openConversation(session: string, query?: string): Promise<Page>;
  close(): Promise<void>;
}

/** The built web UI in the web shell against the loopback backend, in English. */
export async function startChatHarness(): Promise<ChatHarness> {
  const backend = await startBackend();
  const ui = await serveWebUi({ distDir: DIST_DIR });
  // Without a session the web shell leaves for the source console, which signs in and comes back.
  const handOff = `${backend.url}/sso/handoff?${new URLSearchParams({ client: 'vorn', reason: 'missing_session', returnUrl: `${ui.url}/agents` })}`;
  ui.setRuntimeConfig({
    VITE_APP_SHELL: 'web',
    VITE_API_BASE_URL: backend.url,
    VITE_DEFAULT_LOCALE: 'en-US',
    VITE_DEFAULT_SOURCE_URL: handOff,
    VITE_REMOTE_CONFIG_URL: `${backend.url}/no-remote-config.json`,
  });
  const browser = await startBrowser({ locale: 'en-US' });
  const control = async (method: string, path: string, body?: unknown) => {
    const response = await fetch(`${backend.url}${path}`, { method, ...(body !== undefined ? { body: JSON.stringify(body) } : {}) });
    return response.json() as Promise<unknown>;
  };
  return {
    backend,
    ui,
    browser,
    control,
    async openConversation(session, query = '') {
      const page = await browser.newPage();
      await page.goto(`${ui.url}/agents`);
      await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 20_000 });
      await page.goto(`${ui.url}/playground/chat?session_uuid=${session}${query}`);
      await page.locator('.collaboration-chat-panel__log [data-message-id]').first().waitFor({ timeout: 20_000 });
      return page;
    },
    async close() {
      await browser.close();
      await ui.close();
      await backend.close();
    },
  };
}

export const DIALOGS_PAGE_PATH = 'e2e/chat-dialogs/chat-dialogs.html';

export interface DialogsHarness {
  backend: StartedBackend;
  web: WebUiServer;
  browser: StartedBrowser;
  /** Opens the test page that mounts one dialog by itself; `query` names it (see chatDialogsMain). */
  open(query: string): Promise<Page>;
  close(): Promise<void>;
}

/** The test-only page that mounts the secrets dialog or the share modal by itself. */
export async function startDialogsHarness(): Promise<DialogsHarness> {
  const backend = await startBackend();
  const web = await serveWebUi({ distDir: CHAT_DIALOGS_DIST_DIR, indexFile: DIALOGS_PAGE_PATH, runtimeConfig: { VITE_APP_SHELL: 'web', VITE_API_BASE_URL: backend.url } });
  const browser = await startBrowser({ locale: 'en-US' });
  return {
    backend,
    web,
    browser,
    async open(query) {
      const page = await browser.newPage();
      await page.goto(`${web.url}/${DIALOGS_PAGE_PATH}?${query}`);
      await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
      return page;
    },
    async close() {
      await browser.close();
      await web.close();
      await backend.close();
    },
  };
}
