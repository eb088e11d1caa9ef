import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';

import {
  CHAT_RENDER_DIST_DIR,
  TEST_RESULTS_DIR,
  recordPolicyViolations,
  serveWebUi,
  startBackend,
  startBrowser,
  type StartedBackend,
  type StartedBrowser,
  type WebUiServer,
} from './harness';

// Chat message rendering on the review page, under the desktop window's policy unless stated:
// a streamed answer keeps its closed blocks, hostile input never runs, reports admit or fall back.

let web: WebUiServer;
let plainWeb: WebUiServer;
let engineWeb: WebUiServer;
let backend: StartedBackend;
let browser: StartedBrowser;
let page: Page;
let violations: string[];

async function open(server: WebUiServer, section: string): Promise<void> {
  page = await browser.newPage();
  violations = await recordPolicyViolations(page);
  await page.addInitScript(() => {
    const host = window as unknown as { __xssCalls: string[]; __xss: (tag: string) => void; __fallbacks: string[] };
    host.__xssCalls = [];
    host.__xss = (tag) => host.__xssCalls.push(String(tag));
    host.__fallbacks = [];
    window.addEventListener('vorn:ui-report-fallback', (event) => host.__fallbacks.push((event as CustomEvent<{ reason: string }>).detail.reason));
  });
  await page.goto(`${server.url}/?section=${section}`);
  await page.waitForSelector('[data-testid="chat-render-review"]');
}

beforeAll(async () => {
  web = await serveWebUi({ distDir: CHAT_RENDER_DIST_DIR, indexFile: 'e2e/chat-render/chat-render.html', desktopPolicy: {} });
  plainWeb = await serveWebUi({ distDir: CHAT_RENDER_DIST_DIR, indexFile: 'e2e/chat-render/chat-render.html' });
  backend = await startBackend();
  engineWeb = await serveWebUi({
    distDir: CHAT_RENDER_DIST_DIR,
    indexFile: 'e2e/chat-render/chat-render.html',
    desktopPolicy: { connectSrc: [backend.url] },
    runtimeConfig: { VITE_APP_SHELL: 'web', VITE_API_BASE_URL: backend.url },
  });
  browser = await startBrowser({ locale: 'en-US', colorScheme: 'light' });
});

afterAll(async () => {
  await browser?.close();
  await web?.close();
  await plainWeb?.close();
  await engineWeb?.close();
  await backend?.close();
});

afterEach(async () => {
  await page?.close();
});

function scriptedAnswer(): { text: string; linkCut: number } {
  const rows = Array.from({ length: 40 }, (_, i) => `| host-${i} | ${(i * 7) % 100}% | ok |`).join('\n');
  const bash = Array.from({ length: 60 }, (_, i) => `echo "step ${i}" && ls -la /var/log/app-${i}`).join('\n');
  const ts = Array.from({ length: 60 }, (_, i) => `export const value${i}: number = ${i} * 2; // keep ${i}`).join('\n');
  const head = `# Capacity report\n\nThe cluster stayed healthy.\n\n| Host | CPU | State |\n| --- | --- | --- |\n${rows}\n\nSee the [runbook](https://example.com/runbook/capacity) for details.\n\n`;
  let text = `${head}\`\`\`bash\n${bash}\n\`\`\`\n\n\`\`\`typescript\n${ts}\n\`\`\`\n\n`;
  while (text.length < 16_000) text += `A closing paragraph that repeats itself to fill the answer ${text.length}.\n\n`;
  return { text, linkCut: head.indexOf('(https://example.com') + 12 };
}

describe('streamed Markdown', () => {
  it('re-renders only the open block and ends equal to a static render', async () => {
    await open(web, 'stream');
    const { text, linkCut } = scriptedAnswer();
    const report = await page.evaluate(
      async ({ text, linkCut }) => {
        const control = (window as unknown as { __chatRenderStream: { set(text: string, streaming: boolean): void } }).__chatRenderStream;
        const root = document.querySelector('[data-testid="review-stream"]')!;
        const frame = () => new Promise((resolve) => setTimeout(resolve, 0));
        const result = { closedMutations: 0, anchorWhileCut: false, incompleteSeen: false, highlightedWhileOpen: false, heading: false };
        let observer: MutationObserver | null = null;
        let watched: Element | null = null;
        for (let end = 20; end < text.length + 20; end += 20) {
          control.set(text.slice(0, Math.min(end, text.length)), true);
          await frame();
          const heading = root.querySelector('h1');
          if (heading && !watched && end > 200) {
            watched = heading;
            observer = new MutationObserver((records) => (result.closedMutations += records.length));
            observer.observe(heading, { subtree: true, childList: true, characterData: true, attributes: true });
          }
          if (end >= linkCut && end < linkCut + 20 && root.querySelector('a[href*="example.com"]')) result.anchorWhileCut = true;
          const open = root.querySelector('[data-streamdown-incomplete="true"]');
          if (open) {
            result.incompleteSeen = true;
            if (open.querySelector('.token')) result.highlightedWhileOpen = true;
          }
        }
        result.heading = watched !== null && watched.isConnected;
        observer?.disconnect();
        control.set(text, false);
        await frame();
        const streamed = root.innerHTML;
        control.set('', false);
        await frame();
        control.set(text, false);
        await frame();
        return { ...result, same: streamed === root.innerHTML, highlighted: root.querySelectorAll('.token').length > 0 };
      },
      { text, linkCut },
    );
    expect(report).toEqual({ closedMutations: 0, anchorWhileCut: false, incompleteSeen: true, highlightedWhileOpen: false, heading: true, same: true, highlighted: true });
    expect(violations).toEqual([]);
  });
});

async function control(method: string, route: string, body?: unknown): Promise<unknown> {
  const reply = await fetch(`${backend.url}${route}`, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
  const text = await reply.text();
  return text ? (JSON.parse(text) as unknown) : null;
}

describe('oversized answers', () => {
  it('draws a 5 MB one-line answer, streaming and finished, as its text', async () => {
    await open(web, 'stream');
    const shown = await page.evaluate(() => {
      const control = (window as unknown as { __chatRenderStream: { set(t: string, s: boolean, o?: { sync?: boolean }): void } }).__chatRenderStream;
      const line = 'word **bold** [link](https://example.com) `code` '.repeat(110_000);
      const root = document.querySelector('[data-testid="review-stream"]')!;
      control.set(line, true, { sync: true });
      const streaming = root.textContent?.length ?? 0;
      control.set(line, false, { sync: true });
      return { streaming, finished: root.textContent?.length ?? 0, expected: line.length };
    });
    expect(shown.streaming).toBeGreaterThanOrEqual(shown.expected - 2);
    expect(shown.finished).toBeGreaterThanOrEqual(shown.expected - 2);
  });
});

describe('streamed Markdown through the engine', () => {
  for (const cuts of [0, 5]) {
    it(`keeps closed blocks and ends equal to a static render${cuts ? `, the connection cut ${cuts} times` : ''}`, async () => {
      const session = `engine-${cuts}`;
      const { text } = scriptedAnswer();
      if (cuts) await control('POST', `/__test/sessions/${session}/faults`, { connections: Array.from({ length: cuts }, (_, i) => ({ cut_after: 60 + i * 90 })) });
      await open(engineWeb, `engine&session=${session}&sender=agent:a1&answer=ans-${session}&workspace=ws-loopback`);
      await page.evaluate(() => {
        const host = window as unknown as { __watch: Record<string, number | boolean> };
        const watch: Record<string, number | boolean> = (host.__watch = { mutations: 0, partialAnchor: false, incompleteSeen: false, highlightedWhileOpen: false, watching: false });
        let observer: MutationObserver | null = null;
        const tick = () => {
          const root = document.querySelector('[data-testid="review-engine"]');
          if (root?.getAttribute('data-final') === 'true') {
            observer?.disconnect();
            return;
          }
          const heading = root?.querySelector('.collaboration-chat-panel__output-preview h1');
          if (heading && !observer && root?.querySelector('table')) {
            observer = new MutationObserver((records) => (watch.mutations = (watch.mutations as number) + records.length));
            observer.observe(heading, { subtree: true, childList: true, characterData: true, attributes: true });
            watch.watching = true;
          }
          for (const anchor of root?.querySelectorAll('a[href]') ?? []) {
            const href = anchor.getAttribute('href') ?? '';
            if (href !== 'https://example.com/runbook/capacity' && 'https://example.com/runbook/capacity'.startsWith(href)) watch.partialAnchor = true;
          }
          const openFence = root?.querySelector('[data-streamdown-incomplete="true"]');
          if (openFence) {
            watch.incompleteSeen = true;
            if (openFence.querySelector('.token')) watch.highlightedWhileOpen = true;
          }
          requestAnimationFrame(tick);
        };
        tick();
      });
      await control('POST', `/__test/sessions/${session}/answer`, { text, chunk_size: 20, batch: 4, interval_ms: 8, sender_id: 'agent:a1', answer_uuid: `ans-${session}`, request_uuid: `req-${session}` });
      await page.waitForSelector('[data-testid="review-engine"][data-final="true"]', { timeout: 45_000 });
      const watch = await page.evaluate(() => (window as unknown as { __watch: unknown }).__watch);
      // With cuts, a fence can open and close while the client waits to reconnect; the replay then brings it
      // closed in one batch, so an open fence is only guaranteed to be seen on an uncut connection.
      const { incompleteSeen, ...rest } = watch as Record<string, number | boolean>;
      expect(rest).toEqual({ mutations: 0, partialAnchor: false, highlightedWhileOpen: false, watching: true });
      if (!cuts) expect(incompleteSeen).toBe(true);
      const finalHtml = await page.innerHTML('[data-testid="review-engine"] .collaboration-chat-panel__rich-markdown');
      const staticPage = await browser.newPage();
      await staticPage.goto(`${web.url}/?section=stream`);
      await staticPage.waitForFunction(() => !!(window as unknown as { __chatRenderStream?: unknown }).__chatRenderStream);
      await staticPage.evaluate((value) => (window as unknown as { __chatRenderStream: { set(t: string, s: boolean): void } }).__chatRenderStream.set(value, false), text);
      await staticPage.waitForSelector('[data-testid="review-stream"] .collaboration-chat-panel__rich-markdown table');
      expect(finalHtml).toBe(await staticPage.innerHTML('[data-testid="review-stream"] .collaboration-chat-panel__rich-markdown'));
      await staticPage.close();
      expect(violations).toEqual([]);
    });
  }
});

describe('hostile input', () => {
  for (const [name, server] of [['desktop policy', () => web], ['web shell without a policy', () => plainWeb]] as const) {
    it(`runs nothing under the ${name}`, async () => {
      await open(server(), 'xss');
      const dialogs: string[] = [];
      page.on('dialog', (dialog) => {
        dialogs.push(dialog.message());
        void dialog.dismiss();
      });
      await page.waitForSelector('[data-testid="review-xss"] .chat-openui-report__view', { timeout: 20_000 });
      // Click every link the corpus produced: none may run script.
      for (const link of await page.locator('[data-testid="review-xss"] a').all()) await link.click({ modifiers: ['Control'] }).catch(() => {});
      const state = await page.evaluate(() => ({
        calls: (window as unknown as { __xssCalls: string[] }).__xssCalls,
        elements: document.querySelectorAll('[data-testid="review-xss"] :is(script, iframe, object, embed, form, meta, base, style, svg animate)').length,
        hrefs: [...document.querySelectorAll('[data-testid="review-xss"] a[href]')].map((a) => a.getAttribute('href')).filter((href) => !/^(https?:|mailto:)/.test(href ?? '')),
        images: [...document.querySelectorAll('[data-testid="review-xss"] img[src]')].map((img) => img.getAttribute('src')).filter((src) => !/^(https:|data:image\/|blob:)/.test(src ?? '')),
      }));
      expect(state).toEqual({ calls: [], elements: 0, hrefs: [], images: [] });
      expect(dialogs).toEqual([]);
      expect(violations.filter((text) => /script-src/.test(text))).toEqual([]);
    });
  }
});

describe('static reports', () => {
  it('draws an admitted report with its sources and falls back with every reason', async () => {
    const requests: string[] = [];
    page = await browser.newPage();
    page.on('request', (request) => requests.push(request.url()));
    await page.close();
    await open(web, 'reports');
    page.on('request', (request) => requests.push(request.url()));
    await page.waitForSelector('[data-testid="report-admitted"] .chat-openui-report__sources', { timeout: 20_000 });
    const sources = await page.textContent('[data-testid="report-admitted"] .chat-openui-report__sources-label');
    expect(sources).toBe('Sources');
    expect(await page.locator('[data-testid="report-admitted"] .katex').count()).toBeGreaterThan(0);
    // The unreferenced modal follows the card's children as a button; closing its dialog returns the focus.
    const opener = page.getByRole('button', { name: 'Capacity details' });
    await opener.click();
    await page.waitForSelector('[data-report-dialog] :text("Memory rose by 12%")');
    await page.keyboard.press('Escape');
    await page.waitForSelector('[data-report-dialog]', { state: 'detached' });
    expect(await opener.evaluate((element) => element === document.activeElement)).toBe(true);
    const reasons = await page.waitForFunction(() => {
      const fallbacks = (window as unknown as { __fallbacks: string[] }).__fallbacks;
      return fallbacks.length >= 8 ? [...fallbacks].sort() : null;
    });
    expect(await reasons.jsonValue()).toEqual(['dynamic', 'envelope', 'link', 'parse', 'quota', 'source_size', 'table_rows', 'time_order']);
    for (const id of ['report-parse', 'report-dynamic', 'report-link']) {
      expect(await page.textContent(`[data-testid="${id}"]`)).toContain(`Markdown fallback of ${id}`);
    }
    await page.click('[data-testid="toggle-locale"]');
    await page.waitForFunction(() => document.querySelector('[data-testid="report-admitted"] .chat-openui-report__sources-label')?.textContent === '来源');
    // The kit's own control labels follow the reader's language too.
    await page.waitForSelector('[data-testid="report-admitted"] [aria-label="复制代码"]', { state: 'attached' });
    expect(await page.locator('[data-testid="report-admitted"] [aria-label="Copy code"]').count()).toBe(0);
    for (const theme of ['dark', 'light']) {
      await page.click('[data-testid="toggle-theme"]');
      await page.waitForFunction((name) => document.documentElement.dataset.theme === name, theme);
    }
    expect(requests.every((url) => /^(http:\/\/(127\.0\.0\.1|localhost)(:\d+)?\/|data:|blob:)/.test(url))).toBe(true);
    expect(violations).toEqual([]);
  });

  it('fetches the report code only when the first report shows', async () => {
    const scripts: string[] = [];
    page = await browser.newPage();
    page.on('request', (request) => scripts.push(request.url()));
    await page.goto(`${web.url}/?section=nodes`);
    await page.waitForSelector('[data-testid="review-nodes"] .collaboration-chat-panel__rich-markdown');
    expect(scripts.some((url) => /ReportRenderer/.test(url))).toBe(false);
    await page.goto(`${web.url}/?section=reports`);
    await page.waitForSelector('[data-testid="report-admitted"] .chat-openui-report__view', { timeout: 20_000 });
    expect(scripts.some((url) => /ReportRenderer/.test(url))).toBe(true);
  });
});

describe('both themes and languages', () => {
  it('draws every node type, the process views and a report in light and dark, English and Chinese', async () => {
    await mkdir(TEST_RESULTS_DIR, { recursive: true });
    for (const section of ['nodes', 'process', 'reports']) {
      await open(web, section);
      if (section === 'reports') await page.waitForSelector('[data-testid="report-admitted"] .chat-openui-report__view', { timeout: 20_000 });
      for (const locale of ['en-US', 'zh-CN']) {
        if ((await page.textContent('[data-testid="toggle-locale"]')) !== locale) await page.click('[data-testid="toggle-locale"]');
        await page.waitForFunction((name) => document.querySelector('[data-testid="toggle-locale"]')?.textContent === name, locale);
        for (const theme of ['light', 'dark']) {
          if ((await page.textContent('[data-testid="toggle-theme"]')) !== theme) await page.click('[data-testid="toggle-theme"]');
          await page.waitForFunction((name) => document.documentElement.dataset.theme === name, theme);
          await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `chat-render-${section}-${theme}-${locale}.png`), fullPage: true });
        }
      }
      const chinese = await page.evaluate(() => document.querySelector('main')?.textContent ?? '');
      if (section === 'nodes') expect(chinese).toContain('深度思考');
      if (section === 'process') expect(chinese).toContain('调研计划');
      if (section === 'reports') expect(chinese).toContain('来源');
      expect(violations).toEqual([]);
      await page.close();
    }
  });
});

describe('file save in the web shell', () => {
  it('downloads under a safe name and revokes the address a minute later', async () => {
    page = await browser.newPage();
    await page.clock.install();
    await page.addInitScript(() => {
      const host = window as unknown as { __revoked: string[]; __created: string[]; __clicked: string[] };
      host.__revoked = [];
      host.__created = [];
      host.__clicked = [];
      // The anchor's click is what starts the download; recording it keeps the test off the file system.
      HTMLAnchorElement.prototype.click = function click(this: HTMLAnchorElement) {
        host.__clicked.push(`${this.download}|${this.rel}|${this.href.startsWith('blob:')}`);
      };
      const create = URL.createObjectURL.bind(URL);
      const revoke = URL.revokeObjectURL.bind(URL);
      URL.createObjectURL = (blob: Blob | MediaSource) => {
        const url = create(blob);
        host.__created.push(url);
        return url;
      };
      URL.revokeObjectURL = (url: string) => {
        host.__revoked.push(url);
        revoke(url);
      };
    });
    // The web shell: the loopback-configured page runs as the browser build.
    await page.goto(`${engineWeb.url}/?section=save`);
    await page.click('[data-testid="save-file"]');
    const state = () => page.evaluate(() => ({ ...(window as unknown as { __revoked: string[]; __created: string[]; __clicked: string[] }) }));
    // The page's clock is the test's: timers move only when it says so. The click lands within
    // the first steps; the address must outlive 58.8 s after them and be gone 60 s after the click.
    let steps = 0;
    while ((await state()).__clicked.length === 0 && steps < 50) {
      await page.clock.runFor(100);
      steps += 1;
    }
    expect((await state()).__clicked).toEqual(['report2026.txt|noopener|true']);
    await page.clock.runFor(58_800);
    expect((await state()).__revoked).toEqual([]);
    await page.clock.runFor(1_300);
    const after = await state();
    expect(after.__created).toHaveLength(1);
    expect(after.__revoked).toEqual(after.__created);
  });
});
