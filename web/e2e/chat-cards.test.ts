import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';

import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

import {
  CHAT_RENDER_DIST_DIR,
  recordPolicyViolations,
  serveWebUi,
  startBackend,
  startBrowser,
  TEST_RESULTS_DIR,
  WEB_DIR,
  type StartedBackend,
  type StartedBrowser,
  type WebUiServer,
} from './harness';

// The chat's cards on the review page, under the desktop window's policy: every kind in both themes and
// languages, and a live loopback session whose approvals and plan answers go out as the engine's messages.

let backend: StartedBackend;
let web: WebUiServer;
let plainWeb: WebUiServer;
let browser: StartedBrowser;
let page: Page;
let violations: string[];

beforeAll(async () => {
  backend = await startBackend();
  web = await serveWebUi({
    distDir: CHAT_RENDER_DIST_DIR,
    indexFile: 'e2e/chat-render/chat-render.html',
    desktopPolicy: { connectSrc: [backend.url] },
    runtimeConfig: { VITE_APP_SHELL: 'web', VITE_API_BASE_URL: backend.url },
  });
  plainWeb = await serveWebUi({ distDir: CHAT_RENDER_DIST_DIR, indexFile: 'e2e/chat-render/chat-render.html' });
  browser = await startBrowser({ locale: 'en-US', colorScheme: 'light' });
  await mkdir(TEST_RESULTS_DIR, { recursive: true });
});

afterAll(async () => {
  await browser?.close();
  await web?.close();
  await plainWeb?.close();
  await backend?.close();
});

afterEach(async () => {
  await page?.close();
});

async function open(query = '', server: WebUiServer = web): Promise<void> {
  page = await browser.newPage();
  violations = await recordPolicyViolations(page);
  await page.addInitScript(() => {
    const host = window as unknown as { __xssCalls: string[]; __xss: (tag: string) => void };
    host.__xssCalls = [];
    host.__xss = (tag) => host.__xssCalls.push(String(tag));
    window.alert = () => host.__xssCalls.push('alert');
  });
  await page.goto(`${server.url}/?section=cards${query}`);
  await page.waitForSelector('[data-testid="review-cards"]');
}

async function setLocale(locale: 'zh-CN' | 'en-US'): Promise<void> {
  const toggle = page.getByTestId('toggle-locale');
  if ((await toggle.textContent()) !== locale) await toggle.click();
  await page.waitForFunction((value) => document.documentElement.lang === value, locale);
}

async function setTheme(theme: 'light' | 'dark'): Promise<void> {
  const toggle = page.getByTestId('toggle-theme');
  if ((await toggle.textContent()) !== theme) await toggle.click();
  await page.waitForFunction((value) => document.documentElement.dataset.theme === value, theme);
}

async function control(method: string, route: string, body?: unknown): Promise<unknown> {
  const reply = await fetch(`${backend.url}${route}`, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
  const text = await reply.text();
  return text ? (JSON.parse(text) as unknown) : null;
}

async function sentMessages(session: string): Promise<{ content: string; metadata: Record<string, unknown> }[]> {
  const state = (await control('GET', `/__test/sessions/${session}`)) as { messages: { content: string; metadata: Record<string, unknown> }[] };
  return state.messages;
}

/** Presses Tab until the focused element's text or label matches, as a keyboard-only user would. */
async function tabTo(label: RegExp, within = 'body', limit = 80): Promise<void> {
  for (let step = 0; step < limit; step += 1) {
    await page.keyboard.press('Tab');
    const focused = await page.evaluate((container) => {
      const element = document.activeElement as HTMLElement | null;
      if (!element?.closest(container)) return '';
      return `${element.getAttribute('aria-label') ?? ''} ${element.textContent ?? ''}`.trim();
    }, within);
    if (label.test(focused)) return;
  }
  throw new Error(`no focusable element matching ${label} within ${limit} tabs`);
}

/** Every en-US text of the chat namespace (flattened), for finding English left in the Chinese page. */
async function englishTexts(): Promise<Set<string>> {
  const read = async (language: string) => JSON.parse(await readFile(path.join(WEB_DIR, `src/i18n/locales/${language}/chat.json`), 'utf8')) as Record<string, unknown>;
  const flatten = (value: unknown, prefix: string, out: Map<string, string>) => {
    if (typeof value === 'string') out.set(prefix, value);
    else if (value && typeof value === 'object') for (const [key, inner] of Object.entries(value)) flatten(inner, prefix ? `${prefix}.${key}` : key, out);
    return out;
  };
  const en = flatten(await read('en-US'), '', new Map());
  const zh = flatten(await read('zh-CN'), '', new Map());
  // The page's own controls (composer, model selector, header, files) never draw in the card
  // gallery, while their one-word labels ("Standard", "Dashboard") match the gallery's sample data.
  const pageOnly = /^(composer|modelIntelligence|modelConfiguration|page|files|header|taskInsight|lantrelTask)\./;
  return new Set([...en].filter(([key, text]) => !pageOnly.test(key) && zh.get(key) !== text && /[A-Za-z]{3}/.test(text.replace(/\{\{\w+\}\}/g, ''))).map(([, text]) => text));
}

function visibleTexts(): Promise<string[]> {
  return page.evaluate(() => {
    const texts: string[] = [];
    const root = document.querySelector('[data-testid="review-cards"]');
    if (!root) return texts;
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent?.trim();
      const parent = node.parentElement;
      if (!text || !parent || parent.closest('[aria-hidden="true"]')) continue;
      const rect = parent.getBoundingClientRect();
      if (rect.width > 0 && rect.height > 0) texts.push(text);
    }
    return texts;
  });
}

describe('card gallery', () => {
  it('draws every card kind in both themes and languages, with no English left in Chinese', async () => {
    await open();
    const english = await englishTexts();
    for (const locale of ['zh-CN', 'en-US'] as const) {
      await setLocale(locale);
      // Open a tool call, an approval's details, the configuration table and an error's details too.
      for (const selector of ['[data-tool-call-id="t-completed"] .chat-tool-call__summary--toggle', '[data-tool-call-id="a-pending"] .chat-approval__header button']) {
        await page.locator(selector).click();
      }
      await page.locator('.chat-agent-config__disclosure summary').first().click();
      await page.locator('.chat-runtime-error__details summary').first().click();
      if (locale === 'zh-CN') {
        const leftovers = (await visibleTexts()).filter((text) => english.has(text));
        expect(leftovers, JSON.stringify(leftovers)).toEqual([]);
      }
      for (const theme of ['light', 'dark'] as const) {
        await setTheme(theme);
        await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `chat-cards-${theme}-${locale}.png`), fullPage: true });
      }
      await page.reload();
      await page.waitForSelector('[data-testid="review-cards"]');
    }
    expect(violations).toEqual([]);
    expect(await page.evaluate(() => Array.from(document.querySelectorAll('style')).filter((s) => !s.nonce).length)).toBe(0);
    // The registry check passed at load: each of the thirteen block types draws its own component.
    const canvas = page.locator('[data-section="canvas"]');
    expect(await canvas.locator('.chat-canvas-block').count()).toBe(13);
    expect(await canvas.locator('.chat-canvas-block--unsupported').count()).toBe(0);
  });

  it('never offers the one-hour approval, and shows a configuration change’s buttons only to its requester', async () => {
    await open();
    await setLocale('en-US');
    const pending = page.locator('[data-tool-call-id="a-pending"]');
    expect(await pending.getByRole('button').allTextContents()).toEqual(expect.arrayContaining(['Approve', 'Reject']));
    expect(await page.locator('[data-testid="review-cards"]').getByRole('button', { name: /hour|1h/i }).count()).toBe(0);
    expect(await page.locator('[data-tool-call-id="c-update"]').getByRole('button', { name: 'Approve' }).count()).toBe(1);
    expect(await page.locator('[data-tool-call-id="c-update-other"]').getByRole('button', { name: 'Approve' }).count()).toBe(0);
    await pending.getByRole('button', { name: 'Approve' }).click();
    await expect.poll(() => page.getByTestId('gallery-log').textContent()).toBe('approval-sample:approve');
    expect(await pending.getByRole('button', { name: 'Submitting...' }).isDisabled()).toBe(true);
  });

  it('plays the plan demonstration without a single request', async () => {
    await open();
    await setLocale('en-US');
    const requests: string[] = [];
    page.on('request', (request) => requests.push(request.url()));
    const demo = page.getByTestId('plan-demo');
    await demo.getByRole('button', { name: /^1\. Standard plan/ }).click();
    await demo.getByRole('button', { name: /^2\. AI app/ }).click();
    await demo.getByRole('button', { name: 'Implement plan' }).click();
    for (let step = 0; step < 5; step += 1) await demo.getByRole('button', { name: 'Continue' }).click();
    await expect.poll(() => demo.getAttribute('data-phase')).toBe('completed');
    expect(requests).toEqual([]);
  });
});

describe('hostile card text', () => {
  for (const policy of ['desktop policy', 'no policy'] as const) {
    it(`never becomes markup or runs (${policy})`, async () => {
      await open('', policy === 'desktop policy' ? web : plainWeb);
      const hostile = page.getByTestId('cards-hostile');
      for (const toggle of await hostile.locator('.chat-tool-call__summary--toggle, .chat-approval__header button').all()) await toggle.click();
      for (const show of await hostile.getByRole('button', { name: /^(Show|显示)$/ }).all()) await show.click();
      for (const summary of await hostile.locator('details summary').all()) await summary.click();
      await page.waitForTimeout(200);
      expect(await page.evaluate(() => (window as unknown as { __xssCalls: string[] }).__xssCalls)).toEqual([]);
      expect(await hostile.locator('img, script, iframe, object, [onerror], a[href^="javascript" i]').count()).toBe(0);
      expect(await hostile.textContent()).toContain('<img src=x onerror=');
      if (policy === 'desktop policy') expect(violations).toEqual([]);
    });
  }
});

describe('live session', () => {
  it('sends a keyboard approval as the engine’s approval message', async () => {
    await open('&session=live-approval');
    await setLocale('en-US');
    await control('POST', '/__test/sessions/live-approval/agent-script', { kind: 'approval', approval_id: 'ap-live', tool_call_id: 'call-live', command: 'systemctl restart checkout' });
    await page.getByRole('button', { name: 'Approve' }).waitFor();
    await tabTo(/^Approve$/);
    await page.keyboard.press('Enter');
    await expect.poll(() => sentMessages('live-approval')).toEqual([
      expect.objectContaining({ content: 'approve tool call', metadata: { approval_id: 'ap-live', tool_approval_action: 'approve' } }),
    ]);
    await control('POST', '/__test/sessions/live-approval/agent-script', { kind: 'decision', approval_id: 'ap-live', tool_call_id: 'call-live', decision: 'approved' });
    await page.getByText('Approved', { exact: true }).waitFor();
    expect(await page.getByRole('button', { name: 'Approve' }).count()).toBe(0);
    expect(violations).toEqual([]);
  });

  it('answers a plan question and approves the final plan by keyboard; a later approval closes it', async () => {
    await open('&session=live-plan');
    await setLocale('en-US');
    await control('POST', '/__test/sessions/live-plan/agent-script', {
      kind: 'plan',
      event_type: 'plan_interaction_schema',
      plan_id: 'plan-live',
      data: {
        contract_version: 'plan_ui_actions.v1',
        interaction_schema: {
          schema_id: 'scope',
          kind: 'questions',
          title: 'Before planning',
          fields: [{ id: 'service', label: 'Which service?', type: 'single_select', required: true, options: [{ id: 'checkout', label: 'checkout' }, { id: 'payment', label: 'payment' }] }],
          actions: [{ id: 'accept', style: 'primary' }],
        },
      },
    });
    const overlay = page.getByTestId('plan-overlay');
    await overlay.getByRole('button', { name: /2\. payment/ }).waitFor();
    await tabTo(/2\. payment/);
    await page.keyboard.press('Enter');
    await tabTo(/^OK$/);
    await page.keyboard.press('Enter');
    await expect.poll(() => sentMessages('live-plan')).toEqual([
      expect.objectContaining({
        content: '确定',
        metadata: { interaction_schema_id: 'scope', interaction_values: { service: 'payment' }, plan_id: 'plan-live', plan_revision: 1, plan_interaction_action: 'accept' },
      }),
    ]);

    await control('POST', '/__test/sessions/live-plan/agent-script', { kind: 'plan', event_type: 'plan_final', plan_id: 'plan-live', plan_revision: 1, data: { title: 'Restart payment', summary: 'Restart, then watch errors.' } });
    await overlay.getByRole('button', { name: 'Approve plan' }).waitFor();
    await tabTo(/^Approve plan$/);
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await sentMessages('live-plan')).length).toBe(2);
    expect((await sentMessages('live-plan'))[1]).toMatchObject({ metadata: { plan_action: 'approve', plan_id: 'plan-live', plan_revision: 1 } });

    await control('POST', '/__test/sessions/live-plan/agent-script', { kind: 'plan', event_type: 'plan_approved', plan_id: 'plan-live' });
    await overlay.getByRole('button', { name: 'Approve plan' }).waitFor({ state: 'detached' });
  });

  it('answers a plan input by keyboard and sends step actions as the engine’s messages', async () => {
    await open('&session=live-input');
    await setLocale('en-US');
    const request = {
      protocol: 'plan-input@1', event_id: 'evt-in-1', run_id: 'run-live', seq: 7, created_at: '2026-01-01T00:00:00Z', request_id: 'req-live', plan_id: 'plan-live', revision: 2,
      questions: [{ id: 'depth', header: 'How deep?', question: 'How detailed should the plan be?', allow_freeform: true, recommended_option_id: 'light',
        options: [{ id: 'full', label: 'Full plan', description: 'Every step' }, { id: 'light', label: 'Short plan', description: 'A few steps' }] }],
    };
    await control('POST', '/__test/sessions/live-input/agent-script', { kind: 'card', element_type: 'AgentPlanInputCard', props: { request }, content: 'How deep?' });
    await page.getByRole('button', { name: /Short plan \(Recommended\)/ }).waitFor();
    await tabTo(/No, tell vorn how to adjust/);
    await page.keyboard.press('Enter');
    await page.keyboard.type('Only the rollback');
    // Enter while an input method composes belongs to the composition and sends nothing.
    await page.evaluate(() => {
      const area = document.activeElement as HTMLTextAreaElement;
      area.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', keyCode: 229, isComposing: true, bubbles: true }));
    });
    await page.waitForTimeout(200);
    expect(await sentMessages('live-input')).toEqual([]);
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await sentMessages('live-input')).length).toBe(1);
    expect((await sentMessages('live-input'))[0]).toMatchObject({
      content: 'Only the rollback',
      metadata: { event_type: 'plan_input_response', protocol: 'plan-input@1', request_id: 'req-live', plan_id: 'plan-live', revision: 2, run_id: 'run-live', seq: 8, answers: [{ question_id: 'depth', text: 'Only the rollback' }] },
    });

    const step = {
      protocol: 'plan-step@1', event_id: 'evt-step-1', run_id: 'run-live', seq: 9, created_at: '2026-01-01T00:01:00Z', plan_id: 'plan-live', revision: 2,
      section_id: 'sec-1', item_id: 'item-1', step_index: 1, total_steps: 2, status: 'awaiting_confirmation', confirmation_required: true, allowed_actions: ['continue', 'cancel'],
    };
    await control('POST', '/__test/sessions/live-input/agent-script', { kind: 'card', element_type: 'AgentPlanStepCard', props: { step } });
    await page.locator('.chat-plan-step').getByRole('button', { name: 'Continue' }).waitFor();
    await tabTo(/^Continue$/, '.chat-plan-step');
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await sentMessages('live-input')).length).toBe(2);
    expect((await sentMessages('live-input'))[1]).toMatchObject({
      content: 'Continue plan step.',
      metadata: { action: 'continue', event_type: 'plan_step_action', protocol: 'plan-step-action@1', plan_id: 'plan-live', revision: 2, section_id: 'sec-1', item_id: 'item-1', run_id: 'run-live', seq: 10 },
    });
  });

  it('shows a run result card from the stream', async () => {
    await open('&session=live-result');
    await setLocale('en-US');
    await control('POST', '/__test/sessions/live-result/agent-script', { kind: 'result', stop_reason: 'tool_same_action_limit' });
    const card = page.locator('.collaboration-chat-panel__runtime-result--warning');
    await card.waitFor();
    expect(await card.getByRole('heading').textContent()).toBe('Repeated tool action limit reached');
  });
});
