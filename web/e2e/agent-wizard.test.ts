// The agent creation wizard, end to end: the built UI in Chromium against the loopback
// backend's templates, scripted copilot stream and create request.
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { DIST_DIR, TEST_RESULTS_DIR, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer, signedInWebUiConfig } from './harness';

interface RecordedRequest {
  method: string;
  path: string;
  query: string;
}

let backend: StartedBackend;
let ui: WebUiServer;
let browser: StartedBrowser | undefined;

async function requests(pathname: string, method: string): Promise<RecordedRequest[]> {
  const all = (await (await fetch(`${backend.url}/__test/requests`)).json()) as RecordedRequest[];
  return all.filter((request) => request.path === pathname && request.method === method);
}

async function control(pathname: string, body?: unknown, method = 'POST'): Promise<void> {
  await fetch(`${backend.url}/__test/agent-wizard${pathname}`, { method, body: body === undefined ? undefined : JSON.stringify(body) });
}

async function open({ colorScheme = 'light' }: { colorScheme?: 'light' | 'dark' } = {}): Promise<Page> {
  browser = await startBrowser({ locale: 'en-US', colorScheme });
  await browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: ui.url });
  const page = await browser.newPage();
  await page.goto(`${ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
  await page.getByRole('button', { name: 'New Agent' }).click();
  await page.getByRole('heading', { level: 2, name: 'New Agent' }).waitFor();
  return page;
}

// A toast's text is also announced by a live region, so toast texts are looked up with first().
async function shot(page: Page, name: string): Promise<void> {
  await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `${name}.png`), fullPage: true });
}

/** From the configure phase with a filled form to the confirm phase. */
async function toConfirm(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Next', exact: true }).click();
  await page.getByRole('button', { name: 'Confirm & Create' }).waitFor();
  await expect.poll(() => page.getByRole('button', { name: 'Confirm & Create' }).isEnabled()).toBe(true);
}

async function createFromConfirm(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Confirm & Create' }).click();
  await page.getByRole('dialog', { name: 'Create and enable self-hosted runtime?' }).getByRole('button', { name: 'Confirm', exact: true }).click();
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
  await control('', undefined, 'DELETE');
  await fetch(`${backend.url}/__test/requests`, { method: 'DELETE' });
});
afterEach(async () => {
  await browser?.close();
  browser = undefined;
});

describe('agent creation wizard', () => {
  it.each(['light', 'dark'] as const)('creates an agent from a preset, shows its install command and lists it (%s)', async (colorScheme) => {
    await control('/faults', { route: 'templates', status: 500 });
    const page = await open({ colorScheme });
    await page.getByRole('button', { name: /Cloud Cost Advisor/ }).waitFor();
    await shot(page, `agent-wizard-discovery-${colorScheme}`);
    await page.getByRole('button', { name: /Observability Navigator · General Observability Navigator/ }).click();
    const name = page.getByRole('textbox', { name: 'Agent Name' });
    await name.waitFor();
    expect(await name.inputValue()).toBe('Observability Navigator');
    await name.fill('Night Watch');
    await shot(page, `agent-wizard-configure-${colorScheme}`);
    await toConfirm(page);
    await shot(page, `agent-wizard-confirm-${colorScheme}`);
    await createFromConfirm(page);
    await page.getByRole('heading', { name: 'Install agent runtime service' }).waitFor();
    const command = page.locator('.agent-install-guide__command code');
    await command.waitFor();
    expect(await command.textContent()).toContain('••••••••');
    await page.getByRole('button', { name: 'Show API key' }).click();
    expect(await command.textContent()).toMatch(/kak_loopback_agtnew/);
    await page.getByRole('button', { name: 'Copy', exact: true }).click();
    await page.getByText('Install command copied').first().waitFor();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(await command.textContent());
    await shot(page, `agent-wizard-install-${colorScheme}`);

    const [created] = await requests('/api/v1/agents', 'POST');
    expect(created).toBeDefined();
    await page.getByRole('link', { name: 'Done' }).click();
    await page.getByRole('heading', { level: 2, name: 'Night Watch' }).waitFor();
  });

  it('streams copilot candidates; a second quick prompt replaces the first', async () => {
    await control('/copilot', { delayMs: 40, chunk: 6 });
    const page = await open();
    const prompt = page.getByRole('textbox', { name: 'Describe the agent' });
    await prompt.fill('first idea about queues');
    await prompt.press('Control+Enter');
    await page.getByRole('heading', { name: 'Matching suitable agents for you' }).waitFor();
    // Back to the prompt while the first stream still runs, and a second prompt at once.
    await page.getByRole('button', { name: 'Previous' }).click();
    await prompt.fill('second idea about dashboards');
    await page.getByRole('button', { name: 'Generate' }).click();
    await page.getByRole('article', { name: 'Morning Patrol' }).waitFor();
    // The first candidate is on screen before the stream has finished.
    expect(await page.getByRole('button', { name: 'Regenerate' }).count()).toBe(0);
    await page.getByRole('heading', { name: 'Agents Recommended for You' }).waitFor({ timeout: 20_000 });
    expect(await page.locator('.agent-create-candidate').count()).toBe(3);
    await shot(page, 'agent-wizard-selection');
    expect(await page.getByText('As you asked: second idea about dashboards').count()).toBe(1);
    expect(await page.getByText('As you asked: first idea').count()).toBe(0);
    const bodies = (await requests('/api/v1/agent/copilot/stream', 'POST')).length;
    expect(bodies).toBe(2);
    await page.getByRole('article', { name: 'Morning Patrol' }).getByRole('button', { name: 'Select & Configure' }).click();
    expect(await page.getByRole('textbox', { name: 'Agent Name' }).inputValue()).toBe('Morning Patrol');
    await page.getByRole('button', { name: 'Previous' }).click();
    await page.getByRole('heading', { name: 'Agents Recommended for You' }).waitFor();
  });

  it('shows the empty state when the reply never becomes JSON', async () => {
    await control('/copilot', { script: 'prose', delayMs: 0 });
    const page = await open();
    await page.getByRole('textbox', { name: 'Describe the agent' }).fill('anything');
    await page.getByRole('button', { name: 'Generate' }).click();
    await page.getByText('No recommendation is available yet').waitFor();
    expect(await page.getByRole('heading', { name: 'No suitable agent found for now' }).isVisible()).toBe(true);
  });

  it('a stream cut half-way ends in the empty state, and "Regenerate" asks again', async () => {
    await control('/copilot', { script: 'cut', delayMs: 0 });
    const page = await open();
    await page.getByRole('textbox', { name: 'Describe the agent' }).fill('anything');
    await page.getByRole('button', { name: 'Generate' }).click();
    await page.getByText('No recommendation is available yet').waitFor();
    await control('/copilot', { script: 'whole' });
    await page.getByRole('button', { name: 'Regenerate' }).click();
    await page.getByRole('article', { name: 'Cost Scout' }).waitFor();
  });

  it('an unconfirmed upgrade choice (off against the deployment default on) shows the confirmation row instead of the command', async () => {
    await control('/echo', { autoUpdate: false });
    const page = await open();
    await page.getByRole('button', { name: 'Create Blank Agent' }).click();
    await page.getByRole('textbox', { name: 'Agent Name' }).fill('Upgrade Check');
    await toConfirm(page);
    await page.getByRole('button', { name: 'More settings' }).click();
    const upgrade = page.getByRole('switch', { name: 'Automatic upgrades' });
    await expect.poll(() => upgrade.isEnabled()).toBe(true);
    expect(await upgrade.getAttribute('aria-checked')).toBe('true');
    await upgrade.click();
    await createFromConfirm(page);
    await page.getByText('You chose to disable automatic upgrades. Retry to confirm that choice.').first().waitFor();
    await page.getByText('Installation settings need confirmation').waitFor();
    expect(await page.locator('.agent-install-guide__command').count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Copy', exact: true }).isDisabled()).toBe(true);
    const [body] = await requests('/api/v1/agents', 'POST');
    expect(body).toBeDefined();
    // Saving the choice again confirms it, and the command loads.
    await page.locator('.agent-create-install__confirm-row').getByRole('button', { name: 'Retry' }).click();
    await page.locator('.agent-install-guide__command code').waitFor();
  });

  it('a network failure returns to the confirm phase with the form kept', async () => {
    // The browser may retry a request whose reused connection was reset, so every try fails.
    await control('/faults', { route: 'create', mode: 'network', count: 3 });
    const page = await open();
    await page.getByRole('button', { name: 'Create Blank Agent' }).click();
    await page.getByRole('textbox', { name: 'Agent Name' }).fill('Kept Name');
    await toConfirm(page);
    await createFromConfirm(page);
    await page.getByText('Agent creation failed').waitFor();
    await page.getByText(/Network error\. We could not reach the creation service/).waitFor();
    await page.getByRole('button', { name: 'Confirm & Create' }).waitFor();
    expect(await page.getByRole('heading', { level: 2, name: 'Kept Name' }).isVisible()).toBe(true);
  });

  it('"agent_profile_too_long" from the service returns to the configure phase', async () => {
    await control('/faults', { route: 'create', status: 200, errorCode: 'agent_profile_too_long' });
    const page = await open();
    await page.getByRole('button', { name: 'Create Blank Agent' }).click();
    await page.getByRole('textbox', { name: 'Agent Name' }).fill('Long Profile');
    await toConfirm(page);
    await createFromConfirm(page);
    await page.getByText('The profile exceeds its length limit. Shorten it before saving').first().waitFor();
    expect(await page.getByRole('textbox', { name: 'Agent Name' }).inputValue()).toBe('Long Profile');
  });

  it('speaks Chinese, with the presets\' persona texts in the profile editor', async () => {
    const page = await open({ colorScheme: 'dark' });
    await page.evaluate(() => window.localStorage.setItem('vorn-front-locale', 'zh-CN'));
    await control('/faults', { route: 'templates', status: 500 });
    await page.goto(`${ui.url}/agents/create`);
    await page.getByRole('heading', { level: 2, name: '新建智能体' }).waitFor();
    await page.getByRole('button', { name: /可观测性领航员 · 通用可观测性领航员/ }).click();
    const name = page.getByRole('textbox', { name: '智能体名称' });
    await name.waitFor();
    expect(await name.inputValue()).toBe('可观测性领航员');
    expect(await page.locator('textarea').filter({ hasText: '# 可观测性领航员 — 预设：人格定义' }).count()).toBe(1);
    await shot(page, 'agent-wizard-configure-zh-dark');
  });

  it('starts from a service template; a failed detail stays on the first phase', async () => {
    const page = await open();
    const template = page.getByRole('button', { name: /Database Caretaker · database-operations/ });
    await control('/faults', { route: 'template', status: 500 });
    await template.click();
    await page.getByText('Unable to load this Agent template. Try again later').first().waitFor();
    await template.click();
    const name = page.getByRole('textbox', { name: 'Agent Name' });
    await name.waitFor();
    expect(await name.inputValue()).toBe('Database Caretaker');
    expect(await page.locator('textarea').filter({ hasText: '# Database Caretaker' }).count()).toBe(1);
    await page.getByRole('button', { name: 'Previous' }).click();
    await page.getByRole('heading', { level: 2, name: 'New Agent' }).waitFor();
  });

  it('a taken name keeps the configure phase', async () => {
    const page = await open();
    await page.getByRole('button', { name: 'Create Blank Agent' }).click();
    await page.getByRole('textbox', { name: 'Agent Name' }).fill('QA Pairing');
    await page.getByRole('button', { name: 'Next', exact: true }).click();
    await page.getByText('Agent name already exists. Please use another name').first().waitFor();
    expect(await page.getByRole('button', { name: 'Confirm & Create' }).count()).toBe(0);
  });
});
