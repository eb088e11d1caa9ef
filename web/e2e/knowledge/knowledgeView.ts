// What the knowledge browser tests share: the loopback backend, Chromium, and the knowledge view
// served alone (the test-only page), with what the page sends and reports recorded.
import type { Page, Request } from 'playwright-core';

import {
  KNOWLEDGE_DIST_DIR,
  recordPolicyViolations,
  serveWebUi,
  startBackend,
  startBrowser,
  type StartedBackend,
  type StartedBrowser,
  type WebUiServer,
} from '../harness';

const PAGE_PATH = 'e2e/knowledge/knowledge.html';
export const MODIFY = '/api/v1/workspace/notes/modify';
const THEME_STORAGE_KEY = 'vorn-front-theme';

export interface OpenedView {
  page: Page;
  /** Bodies of the save requests, in order. */
  modifies: Record<string, unknown>[];
  violations: string[];
  dialogs: string[];
}

export interface KnowledgeBench {
  backend: StartedBackend;
  browser: StartedBrowser;
  control(method: string, route: string, body?: unknown): Promise<unknown>;
  openView(options?: { desktopPolicy?: boolean; theme?: 'light' | 'dark' }): Promise<OpenedView>;
  /** The stored text of a note, as the service holds it. */
  noteContent(noteUUID: string): Promise<string>;
  /** Adds a note as another member would; the directory shows it once the view opens. */
  addNote(title: string, content: string): Promise<void>;
  /** Closes the pages and servers of one test. */
  closePages(): Promise<void>;
  close(): Promise<void>;
}

export async function startKnowledgeBench(): Promise<KnowledgeBench> {
  const backend: StartedBackend = await startBackend();
  const browser: StartedBrowser = await startBrowser({ locale: 'en-US' });
  const servers: WebUiServer[] = [];
  const pages: Page[] = [];

  const control = async (method: string, route: string, body?: unknown): Promise<unknown> => {
    const reply = await fetch(`${backend.url}${route}`, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
    const text = await reply.text();
    return text === '' ? null : (JSON.parse(text) as unknown);
  };

  const openView: KnowledgeBench['openView'] = async (options = {}) => {
    const web = await serveWebUi({
      distDir: KNOWLEDGE_DIST_DIR,
      indexFile: PAGE_PATH,
      runtimeConfig: { VITE_APP_SHELL: 'web', VITE_API_BASE_URL: backend.url },
      ...(options.desktopPolicy ? { desktopPolicy: { connectSrc: [backend.url] } } : {}),
    });
    servers.push(web);
    const page = await browser.newPage();
    pages.push(page);
    const theme = options.theme ?? 'light';
    await page.addInitScript(([key, value]) => localStorage.setItem(key, value), [THEME_STORAGE_KEY, theme] as const);
    const violations = await recordPolicyViolations(page);
    const modifies: Record<string, unknown>[] = [];
    page.on('request', (request: Request) => {
      if (new URL(request.url()).pathname === MODIFY) modifies.push(JSON.parse(request.postData() ?? '{}') as Record<string, unknown>);
    });
    const dialogs: string[] = [];
    page.on('dialog', (dialog) => {
      dialogs.push(dialog.message());
      void dialog.dismiss();
    });
    await page.goto(`${web.url}/`);
    await page.getByRole('button', { name: /Disk full on web hosts/ }).waitFor();
    return { page, modifies, violations, dialogs };
  };

  return {
    backend,
    browser,
    control,
    openView,
    async noteContent(noteUUID) {
      const reply = (await fetch(`${backend.url}/api/v1/workspace/notes/get?noteUUID=${noteUUID}`).then((r) => r.json())) as {
        content: { content: string };
      };
      return reply.content.content;
    },
    async addNote(title, content) {
      await fetch(`${backend.url}/api/v1/workspace/notes/add`, {
        method: 'POST',
        body: JSON.stringify({ title, noteType: 'normal', tags: [], tagKV: {}, content }),
      });
    },
    async closePages() {
      await Promise.all(pages.splice(0).map((page) => page.close()));
      await Promise.all(servers.splice(0).map((server) => server.close()));
    },
    async close() {
      await browser.close();
      await backend.close();
    },
  };
}
