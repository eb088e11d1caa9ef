// The agent-to-agent collaboration console in Chromium against the loopback backend: saving the
// agent's identifier, adding an inbound trust by identifier, refusing a duplicate caller, and
// the list patched by hand when it cannot be read again after a save.
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { DIST_DIR, TEST_RESULTS_DIR, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer, signedInWebUiConfig } from './harness';

interface LogEntry {
  method: string;
  path: string;
  query: string;
  body: Record<string, unknown> | null;
}

let backend: StartedBackend;
let ui: WebUiServer;
let browser: StartedBrowser | undefined;

const control = async (route: string, body?: unknown, method = 'POST') =>
  fetch(`${backend.url}/__test/a2a${route}`, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
const writes = async (): Promise<LogEntry[]> => ((await (await control('/state', undefined, 'GET')).json()) as { log: LogEntry[] }).log.filter((entry) => entry.method === 'PUT');

async function open(agent: string, { colorScheme = 'light', locale = 'en-US' }: { colorScheme?: 'light' | 'dark'; locale?: string } = {}): Promise<Page> {
  browser = await startBrowser({ locale, colorScheme });
  const page = await browser.newPage();
  await page.goto(`${ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
  await page.evaluate((chosen) => localStorage.setItem('vorn-front-locale', chosen), locale);
  await page.goto(`${ui.url}/agents/${agent}/workspace/collaboration`);
  await page.locator('.agent-collaboration-panel__card-section').waitFor();
  return page;
}

beforeAll(async () => {
  backend = await startBackend();
  ui = await serveWebUi({ distDir: DIST_DIR });
  ui.setRuntimeConfig(signedInWebUiConfig(backend.url, ui.url));
  await mkdir(TEST_RESULTS_DIR, { recursive: true });
});
afterAll(async () => {
  await ui?.close();
  await backend?.close();
});
beforeEach(async () => {
  await fetch(`${backend.url}/__test/auth/account`, { method: 'POST', body: '{}' });
  await fetch(`${backend.url}/__test/agents`, { method: 'DELETE' });
  await control('/state', undefined, 'DELETE');
});
afterEach(async () => {
  await browser?.close();
  browser = undefined;
});

describe('the collaboration card', () => {
  it('saves the identifier once, after confirming it, with the proposed description', async () => {
    const page = await open('agt-triage');
    await page.getByText('Set up Agent Collaboration').waitFor();
    const prefix = page.getByRole('textbox', { name: 'Identifier prefix' });
    const save = page.getByRole('button', { name: 'Save identifier' });
    await prefix.fill('Support');
    expect(await save.isDisabled()).toBe(true);
    await prefix.fill('support-triage');
    await save.click();
    const confirm = page.getByRole('alertdialog');
    const identifier = (await confirm.locator('code').innerText()).trim();
    expect(identifier).toMatch(/^support-triage_[a-z0-9]{6}$/);
    await confirm.getByRole('button', { name: 'Confirm' }).click();
    await page.getByRole('button', { name: 'Copy Agent Identifier' }).waitFor();
    expect(await page.getByRole('textbox', { name: 'Identifier prefix' }).count()).toBe(0);
    const [put] = await writes();
    expect(put?.path).toBe('/api/v1/agents/agt-triage/a2a/export');
    expect(put?.body).toEqual({
      canonical_name: identifier,
      description: 'I am Support Triage from the Loopback workspace workspace\nReads new support tickets, groups duplicates and drafts first replies for the on-call person.',
      enabled: true,
      workspace_uuid: 'ws-loopback-1',
    });
  });
});

describe('inbound trusts', () => {
  it('adds a caller by its identifier, keeps the identifier as its name and refuses it a second time', async () => {
    const page = await open('agt-release');
    await page.getByRole('button', { name: 'Add authorization' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add authorization' });
    await dialog.getByRole('textbox', { name: 'Caller Agent Identifier' }).fill(' cost-watch_m4n5p6 ');
    await dialog.getByRole('radio', { name: /Full access/ }).click();
    await dialog.getByRole('textbox', { name: 'Call boundary' }).fill('  Only read cost reports.  ');
    await dialog.getByRole('button', { name: 'Save' }).click();
    const card = page.locator('.agent-collaboration-panel__card', { hasText: 'Cost Watch' });
    await card.getByText('@cost-watch_m4n5p6').waitFor();
    const [put] = await writes();
    expect(put?.body).toEqual({ approval_mode: 'trusted_full', enabled: true, guard_prompt: 'Only read cost reports.', source_agent_uuid: 'cost-watch_m4n5p6', workspace_uuid: 'ws-loopback-1' });

    await page.getByRole('button', { name: 'Add authorization' }).click();
    await dialog.getByRole('textbox', { name: 'Caller Agent Identifier' }).fill('ticket-reader_q1w2e3');
    await dialog.getByText('This caller already exists. Edit its authorization instead').waitFor();
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, 'agent-collaboration-duplicate-caller.png') });
    expect(await dialog.getByRole('button', { name: 'Save' }).isDisabled()).toBe(true);
  });

  it('patches the list by hand when it cannot be read again after a save', async () => {
    const page = await open('agt-release');
    await control('/faults', { method: 'GET', path: '/a2a/trusts$', status: 500 });
    await page.getByRole('button', { name: 'Add authorization' }).click();
    const dialog = page.getByRole('dialog', { name: 'Add authorization' });
    await dialog.getByRole('textbox', { name: 'Caller Agent Identifier' }).fill('db-steward_z7x8c9');
    await dialog.getByRole('button', { name: 'Save' }).click();
    const first = page.locator('.agent-collaboration-panel__card').first();
    await first.getByText('@db-steward_z7x8c9').waitFor();
    // The service answered the caller's uuid; its name is not known until the next load, so it is shown masked.
    await first.getByText(`e29d7f${'*'.repeat(30)}`).waitFor();
  });

  it('edits a switched-off caller without switching it on, and removes a caller after confirming', async () => {
    const page = await open('agt-release');
    const masked = `5a8f2c${'*'.repeat(30)}`;
    await page.getByRole('button', { name: `More actions for ${masked}` }).click();
    await page.getByRole('menuitem', { name: 'Edit' }).click();
    const dialog = page.getByRole('dialog', { name: 'Edit authorization' });
    expect(await dialog.getByRole('textbox', { name: 'Caller Agent Identifier' }).getAttribute('readonly')).not.toBeNull();
    expect(await dialog.getByRole('button', { name: 'Save' }).isDisabled()).toBe(true);
    await dialog.getByRole('radio', { name: /Default permissions/ }).click();
    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.waitFor({ state: 'detached' });
    const [put] = await writes();
    expect(put?.body).toMatchObject({ approval_mode: 'default', enabled: false, source_agent_uuid: '5a8f2c1d-3e4b-4c6a-9d7e-0f1a2b3c4d5e' });

    await page.getByRole('button', { name: 'More actions for Ticket Reader' }).click();
    await page.getByRole('menuitem', { name: 'Remove' }).click();
    const confirm = page.getByRole('alertdialog');
    await confirm.getByText('Queued calls will be canceled. Calls already running will continue').waitFor();
    await confirm.getByRole('button', { name: 'Remove' }).click();
    await page.locator('.agent-collaboration-panel__card', { hasText: 'Ticket Reader' }).waitFor({ state: 'detached' });
    const removals = ((await (await control('/state', undefined, 'GET')).json()) as { log: LogEntry[] }).log.filter((entry) => entry.method === 'DELETE');
    expect(removals.map((entry) => entry.path)).toEqual(['/api/v1/agents/agt-release/a2a/trusts/7c1e4b2a-90d3-4f6e-a8b5-2d9c0f1e3a47']);
  });

  it('shows a caller known only by its uuid masked and without an identifier', async () => {
    const page = await open('agt-release');
    await page.getByText(`5a8f2c${'*'.repeat(30)}`).waitFor();
    await page.getByText('Identifier unavailable').waitFor();
  });
});

describe('looks', () => {
  it.each(['light', 'dark'] as const)('draws the console in the %s theme', async (colorScheme) => {
    for (const locale of ['en-US', 'zh-CN']) {
      for (const agent of ['agt-release', 'agt-triage']) {
        const page = await open(agent, { colorScheme, locale });
        await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `agent-collaboration-${agent}-${colorScheme}-${locale}.png`), fullPage: true });
        await browser?.close();
        browser = undefined;
      }
    }
  });
});
