// The agent list and the edit page, end to end: the built UI in Chromium against the loopback
// backend's agents, with the page clock driving the search commit and the status poll.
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

async function requests(pathname: string): Promise<RecordedRequest[]> {
  const all = (await (await fetch(`${backend.url}/__test/requests`)).json()) as RecordedRequest[];
  // CORS preflights are recorded too: only the requests themselves count.
  return all.filter((request) => request.path === pathname && request.method !== 'OPTIONS');
}

async function control(pathname: string, body?: unknown, method = 'POST'): Promise<void> {
  await fetch(`${backend.url}/__test/agents${pathname}`, { method, body: body === undefined ? undefined : JSON.stringify(body) });
}

interface StoredAgent {
  description: string;
  metadata: { agent_profile: { restriction: { content: string } } };
  model_extra_config: { usage_limit: unknown };
}

async function storedAgent(uuid: string): Promise<StoredAgent> {
  return (await (await fetch(`${backend.url}/__test/agents/${uuid}`)).json()) as StoredAgent;
}

async function open(target: string, { colorScheme = 'light', clock = false }: { colorScheme?: 'light' | 'dark'; clock?: boolean } = {}): Promise<Page> {
  browser = await startBrowser({ locale: 'en-US', colorScheme });
  const page = await browser.newPage();
  if (clock) await page.clock.install();
  // Without a session the app starts the hand-off itself and comes back signed in on the
  // agent list; the stored session then serves the page under test.
  await page.goto(`${ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
  if (target !== '/agents') await page.goto(`${ui.url}${target}`);
  return page;
}

async function shot(page: Page, name: string): Promise<void> {
  await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `${name}.png`), fullPage: true });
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
  await control('', undefined, 'DELETE');
  await fetch(`${backend.url}/__test/requests`, { method: 'DELETE' });
});
afterEach(async () => {
  await browser?.close();
  browser = undefined;
});

describe('agent list', () => {
  it.each(['light', 'dark'] as const)('shows the sample agents as cards (%s)', async (colorScheme) => {
    const page = await open('/agents', { colorScheme });
    await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
    await page.locator('article.agents-page__card').first().waitFor();
    expect(await page.locator('article.agents-page__card').count()).toBe(8);
    expect(await page.getByRole('heading', { level: 2, name: 'Support Triage' }).isVisible()).toBe(true);
    expect(await page.locator('.agents-page__card--offline').count()).toBe(2);
    const link = page.getByRole('link', { name: 'Open Workspace: Release Steward' });
    expect(new URL(await link.getAttribute('href') ?? '', ui.url).pathname).toBe('/agents/agt-release/workspace');
    expect(await page.getByRole('button', { name: 'New Agent' }).isEnabled()).toBe(true);
    await shot(page, `agents-list-${colorScheme}`);
  });

  it('filters by the address only, and an unknown status shows all', async () => {
    const page = await open('/agents?status=busy');
    await page.locator('article.agents-page__card').first().waitFor();
    expect(await page.locator('article.agents-page__card').count()).toBe(1);
    expect((await requests('/api/v1/agents/available')).at(-1)?.query).toContain('status=busy');
    await page.goto(`${ui.url}/agents?status=online`);
    await page.locator('article.agents-page__card').nth(7).waitFor();
    expect((await requests('/api/v1/agents/available')).at(-1)?.query).not.toContain('status=');
  });

  it.each([
    [24, false],
    [25, true],
  ])('%d agents: pagination shown %s', async (count, paged) => {
    await control('/seed', { count, statuses: ['idle'] });
    const page = await open('/agents');
    await page.locator('article.agents-page__card').first().waitFor();
    expect(await page.locator('article.agents-page__card').count()).toBe(24);
    expect(await page.getByRole('navigation', { name: 'Agent list pages' }).count()).toBe(paged ? 1 : 0);
    if (!paged) return;
    await page.getByRole('button', { name: '2', exact: true }).click();
    await page.waitForFunction(() => document.querySelectorAll('article.agents-page__card').length === 1);
    expect(await page.getByRole('heading', { level: 2, name: '数据巡检 25' }).isVisible()).toBe(true);
  });

  it('commits the search 300 ms after typing; "ops" deleted within that time sends nothing', async () => {
    const page = await open('/agents', { clock: true });
    await page.locator('article.agents-page__card').first().waitFor();
    const search = page.getByRole('searchbox', { name: 'Search Agent' });
    await search.fill('ops');
    await page.clock.runFor(100);
    await search.fill('');
    await page.clock.runFor(1000);
    expect((await requests('/api/v1/agents/available')).filter((request) => request.query.includes('search='))).toEqual([]);
    await search.fill('triage');
    // The page clock also moves with real time, so the margins are wide.
    await page.clock.runFor(200);
    expect((await requests('/api/v1/agents/available')).some((request) => request.query.includes('search=triage'))).toBe(false);
    await page.clock.runFor(150);
    await page.waitForFunction(() => document.querySelectorAll('article.agents-page__card').length === 1);
  });

  it('polls creating agents every 10 s after each round and stops after 10 rounds', async () => {
    await control('/seed', { count: 3, statuses: ['idle'], creating: 2 });
    const page = await open('/agents', { clock: true });
    await page.locator('.agents-page__card--status-polling').first().waitFor();
    await expect.poll(async () => (await requests('/api/v1/agents/statuses')).length).toBe(1);
    expect((await requests('/api/v1/agents/statuses'))[0]?.query).toBe('?agent_uuids=agt-gen-0001%2Cagt-gen-0002');
    // The clock moves a quarter second at a time until the next round goes out: the next round
    // is set 10 s after the page has handled the previous reply, which on a busy machine may come
    // a little after the reply reached it, so the gap is at least 10 s of page time, never less
    // (less the part of the last step that came after the previous round went out).
    for (let round = 2; round <= 10; round += 1) {
      let waited = 0;
      await expect
        .poll(
          async () => {
            await page.clock.runFor(250);
            waited += 250;
            return (await requests('/api/v1/agents/statuses')).length;
          },
          { timeout: 60_000, interval: 20 },
        )
        .toBe(round);
      expect(waited).toBeGreaterThanOrEqual(9_750);
    }
    await page.clock.runFor(60_000);
    await page.waitForTimeout(300);
    expect((await requests('/api/v1/agents/statuses')).length).toBe(10);
    expect(await page.locator('.agents-page__card--status-polling').count()).toBe(0);
  });

  it('with the "creating" filter an agent that finishes leaves the page and the poll', async () => {
    await control('/seed', { count: 3, statuses: ['idle'], creating: 2 });
    await control('/agt-gen-0001/status', { status: 'idle' });
    const page = await open('/agents?status=creating', { clock: true });
    await page.waitForFunction(() => document.querySelectorAll('article.agents-page__card').length === 1);
    expect(await page.getByRole('heading', { level: 2, name: 'Agent 2' }).isVisible()).toBe(true);
    await page.clock.runFor(10_000);
    await expect.poll(async () => (await requests('/api/v1/agents/statuses')).at(-1)?.query).toBe('?agent_uuids=agt-gen-0002');
  });

  it('shows the error card on a failed list and reloads on "Retry"', async () => {
    await control('/faults', { route: 'list', status: 500, count: 1 });
    const page = await open('/agents');
    await page.getByRole('heading', { name: 'Unable to load agents' }).waitFor();
    await page.getByRole('button', { name: 'Retry' }).click();
    await page.locator('article.agents-page__card').nth(7).waitFor();
  });
});

describe('agent edit page', () => {
  it.each(['light', 'dark'] as const)('saves the profile; emptied boundaries keep the stored text (%s)', async (colorScheme) => {
    const before = await storedAgent('agt-qa');
    const page = await open('/agents/agt-qa/edit', { colorScheme });
    await page.getByRole('heading', { level: 1, name: 'Edit Agent' }).waitFor();
    const description = page.getByRole('textbox', { name: 'Description' });
    await description.waitFor();
    expect(await page.getByRole('textbox', { name: 'Agent Name' }).isDisabled()).toBe(true);
    await shot(page, `agents-edit-${colorScheme}`);
    await description.fill('Pairs with testers and writes steps.');
    await page.getByRole('tab', { name: 'Boundaries' }).click();
    await page.getByRole('textbox', { name: 'Boundaries' }).fill('');
    await page.getByRole('button', { name: 'Save Changes' }).click();
    await page.waitForURL((url) => url.pathname === '/agents');
    const after = await storedAgent('agt-qa');
    expect(after.description).toBe('Pairs with testers and writes steps.');
    expect(after.metadata.agent_profile.restriction.content).toBe(before.metadata.agent_profile.restriction.content.trim());
    expect(after.model_extra_config.usage_limit).toEqual({
      token_limit: { enabled: true, period: 'day', max_tokens: 200000 },
      call_limit: { enabled: true, period: 'month', max_calls: 3000 },
    });
  });

  it('blocks saving a profile over 10,000 code points and sends nothing', async () => {
    const page = await open('/agents/agt-release/edit');
    const soul = page.getByRole('textbox', { name: 'Identity' });
    await soul.waitFor();
    await soul.fill('x'.repeat(10_001));
    await page.getByRole('alert').filter({ hasText: 'Identity has 10001 characters' }).waitFor();
    expect(await page.getByRole('button', { name: 'Save Changes' }).isDisabled()).toBe(true);
    await soul.fill('😀'.repeat(5_000));
    expect(await page.getByRole('button', { name: 'Save Changes' }).isEnabled()).toBe(true);
    expect((await requests('/api/v1/agents/agt-release')).filter((request) => request.method === 'PUT')).toEqual([]);
  });

  it('a renewal without a status entry fails; a confirmed one removes the banner', async () => {
    await control('/agt-billing/renewal', { outcome: 'silent' });
    const page = await open('/agents/agt-billing/edit');
    const banner = page.getByRole('status').filter({ hasText: 'This agent is unpaid' });
    await banner.waitFor();
    await banner.getByRole('button', { name: 'Restore renewal' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Confirm restore renewal' }).click();
    await page.getByText('Subscription restoration failed. Please check the balance and try again').first().waitFor();
    expect(await banner.isVisible()).toBe(true);

    await control('', undefined, 'DELETE');
    await banner.getByRole('button', { name: 'Restore renewal' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Confirm restore renewal' }).click();
    await page.getByText('Subscription restored. The agent can be used normally now').first().waitFor();
    await banner.waitFor({ state: 'detached' });
  });

  it('a member without the manage permission is sent back to the list', async () => {
    await fetch(`${backend.url}/__test/auth/account`, { method: 'POST', body: JSON.stringify({ roles: ['member'] }) });
    const page = await open('/agents/agt-qa/edit');
    await page.waitForURL((url) => url.pathname === '/agents');
    await page.locator('article.agents-page__card').first().waitFor();
    expect(await page.getByRole('button', { name: 'New Agent' }).count()).toBe(0);
    expect((await requests('/api/v1/agents/agt-qa')).length).toBe(0);
  });

  it('shows the load failure card for an unknown agent', async () => {
    const page = await open('/agents/agt-missing/edit');
    await page.getByRole('heading', { name: 'Unable to load this agent' }).waitFor();
    expect(await page.getByRole('button', { name: 'Retry' }).isVisible()).toBe(true);
  });
});

describe('agent workspace', () => {
  it.each(['light', 'dark'] as const)('shows the agent, its navigation and its profile (%s)', async (colorScheme) => {
    const page = await open('/agents/agt-triage/workspace/profile', { colorScheme });
    await page.getByRole('heading', { level: 2, name: 'Agent Info' }).waitFor();
    const nav = page.getByRole('navigation', { name: 'Agent workspace' });
    expect(await nav.getByRole('link', { name: 'Knowledge base' }).count()).toBe(0);
    await nav.getByRole('button', { name: 'Settings' }).click();
    await nav.getByRole('link', { name: 'Knowledge base' }).waitFor();
    expect(await page.getByRole('button', { name: 'Delete Agent' }).isVisible()).toBe(true);
    await shot(page, `agents-workspace-${colorScheme}`);
    await nav.getByRole('link', { name: 'Skills' }).click();
    await page.waitForURL((url) => url.pathname === '/agents/agt-triage/workspace/skills');
    await page.getByRole('heading', { level: 2, name: 'Skills' }).waitFor();
  });

  it('a scheduled run on the chat path opens the scheduled view', async () => {
    const page = await open('/agents/agt-release/workspace?session_uuid=s1&source_type=scheduled_job_run&task_uuid=t1');
    const nav = page.getByRole('navigation', { name: 'Agent workspace' });
    await nav.getByRole('button', { name: 'Settings' }).click();
    await nav.locator('a[aria-current="page"]', { hasText: 'Scheduled tasks' }).waitFor();
    // The run's chat stands in the main area, with a way back to the scheduled task.
    await page.locator('.chat-playground-page').waitFor();
    await page.locator('.chat-playground-page').getByRole('button', { name: 'Back' }).waitFor();
  });

  it.each([
    [403, 'Agent not found'],
    [500, 'Unable to load Agent'],
  ])('a %d on the detail shows "%s"', async (status, title) => {
    await control('/faults', { route: 'detail', status, count: 1 });
    const page = await open('/agents/agt-release/workspace');
    await page.getByRole('heading', { name: title }).waitFor();
    await page.getByRole('button', { name: 'Retry' }).click();
    await page.getByRole('link', { name: 'Release Steward' }).waitFor();
  });

  it('a creating agent offers no new task and a read-only profile', async () => {
    const page = await open('/agents/agt-onboard/workspace/profile');
    await page.getByRole('heading', { level: 2, name: 'Agent Info' }).waitFor();
    expect(await page.getByRole('button', { name: 'New Task', exact: true }).isDisabled()).toBe(true);
    expect(await page.getByRole('textbox', { name: 'Description' }).isDisabled()).toBe(true);
  });

  it('shows the runtime of a self-hosted agent; a collection change starts a cooldown', async () => {
    // Back online, so its settings can be changed.
    await control('/agt-infra/status', { status: 'idle' });
    const page = await open('/agents/agt-infra/workspace/profile');
    const card = page.getByRole('region', { name: 'Runtime status' });
    await card.getByText('build-01').waitFor();
    expect(await card.getByText('Linux Debian 12').isVisible()).toBe(true);
    expect(await card.getByText('1.9.0').isVisible()).toBe(true);
    await card.getByText('Automatic upgrades disabled').waitFor();
    expect(await card.getByRole('switch', { name: 'Automatic upgrades' }).getAttribute('aria-checked')).toBe('false');
    const collection = card.getByRole('switch', { name: 'Self-observability collection' });
    await collection.waitFor();
    await page.waitForFunction(() => !document.querySelector('[role="switch"][aria-label="Self-observability collection"]')?.hasAttribute('disabled'));
    await collection.click();
    await card.getByText(/You can change this again in \d seconds/).waitFor();
    expect(await collection.isDisabled()).toBe(true);
    // The install command keeps the runtime key masked until it is revealed.
    const guide = card.getByRole('region', { name: 'Deployment' });
    const code = guide.locator('pre');
    await code.waitFor();
    expect(await code.textContent()).toContain('curl -fsSL http://127.0.0.1:');
    expect(await code.textContent()).not.toContain('kak_loopback');
    await guide.getByRole('button', { name: 'Show API key' }).click();
    expect(await code.textContent()).toContain(`--agent-api-key 'kak_loopback_7f3c'"'"'e9' \\`);
    await guide.getByRole('tab', { name: 'Container installation' }).click();
    expect(await code.textContent()).toContain(`export AGENT_API_KEY='kak_loopback_7f3c'"'"'e9'`);
    await shot(page, 'agents-runtime-light');
  });

  it('a model access save over someone else\'s change is a conflict left only by reloading', async () => {
    await control('/agt-infra/status', { status: 'idle' });
    const page = await open('/agents/agt-infra/workspace/profile');
    const card = page.getByRole('region', { name: 'Runtime status' });
    await card.getByRole('radio', { name: 'Custom models' }).click();
    const dialog = page.getByRole('dialog', { name: 'Switch to Custom models' });
    await dialog.getByRole('button', { name: 'Confirm and save' }).click();
    await dialog.getByText('Complete or correct: Etcd endpoints, Etcd password').waitFor();
    await dialog.getByRole('textbox', { name: 'Etcd endpoints *' }).fill('https://etcd-1.test:2379');
    await dialog.getByLabel('Etcd password *').fill("pa'ss");
    await control('/agt-infra/byok', { revision: 1, config_base64: null });
    await dialog.getByRole('button', { name: 'Confirm and save' }).click();
    await dialog.getByText('Installation settings have changed; reload before saving').waitFor();
    expect(await dialog.getByRole('button', { name: 'Confirm and save' }).count()).toBe(0);
    await dialog.getByRole('button', { name: 'Reload settings' }).click();
    await card.getByRole('radio', { name: 'Custom models' }).click();
    await page.getByRole('dialog').getByRole('textbox', { name: 'Etcd endpoints *' }).fill('https://etcd-1.test:2379');
    await page.getByRole('dialog').getByLabel('Etcd password *').fill("pa'ss");
    await page.getByRole('dialog').getByRole('button', { name: 'Confirm and save' }).click();
    await page.getByRole('dialog', { name: 'Configuration saved; restart required' }).waitFor();
    const stored = (await (await fetch(`${backend.url}/api/v1/agents/agt-infra/byok/install-config`)).json()) as { content: { revision: number; config_base64: string } };
    expect(stored.content.revision).toBe(2);
    expect(JSON.parse(Buffer.from(stored.content.config_base64, 'base64').toString('utf8'))).toMatchObject({ schema_version: 1, endpoints: ['https://etcd-1.test:2379'], password: "pa'ss" });
  });

  it('switching to initiator permissions asks first and tells that a reinstall is needed', async () => {
    await control('/agt-infra/status', { status: 'idle' });
    const page = await open('/agents/agt-infra/workspace/profile');
    const card = page.getByRole('region', { name: 'Runtime status' });
    await card.getByRole('radio', { name: 'Initiator permissions' }).click();
    const dialog = page.getByRole('dialog', { name: 'Switch to initiator permissions' });
    await dialog.getByText('After saving, reinstall the Agent to apply this change. Upgrading alone will not apply it').waitFor();
    await dialog.getByRole('button', { name: 'Confirm switch' }).click();
    const saved = page.getByRole('dialog', { name: 'Permission settings saved' });
    await saved.getByText('Currently active: Agent permissions').waitFor();
    await saved.getByRole('button', { name: 'Got it' }).click();
    expect(await card.getByRole('radio', { name: 'Initiator permissions' }).getAttribute('aria-checked')).toBe('true');
  });

  it('a member sees the profile read-only, with its note and no danger zone', async () => {
    await fetch(`${backend.url}/__test/auth/account`, { method: 'POST', body: JSON.stringify({ roles: ['member'] }) });
    const page = await open('/agents/agt-release/workspace/profile');
    await page.getByText('This account can view Agent information only. Ask an Owner or administrator to make changes').first().waitFor();
    expect(await page.getByRole('textbox', { name: 'Description' }).isDisabled()).toBe(true);
    expect(await page.getByRole('button', { name: 'Delete Agent' }).count()).toBe(0);
  });

  it('deletes the agent and returns to the list', async () => {
    const page = await open('/agents/agt-qa/workspace/profile');
    await page.getByRole('button', { name: 'Delete Agent' }).click();
    const dialog = page.getByRole('alertdialog');
    const confirm = dialog.getByRole('button', { name: 'Delete', exact: true });
    const name = dialog.getByRole('textbox', { name: /Enter the Agent name/ });
    await name.fill('qa pairing');
    expect(await confirm.isDisabled()).toBe(true);
    await name.fill('QA Pairing');
    await confirm.click();
    await page.waitForURL((url) => url.pathname === '/agents');
    await page.getByText('Deleted successfully').first().waitFor();
    expect((await fetch(`${backend.url}/__test/agents/agt-qa`)).status).toBe(404);
  });
});
