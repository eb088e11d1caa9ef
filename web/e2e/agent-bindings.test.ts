// An agent's skill and tool-server bindings in its workspace, in Chromium against the loopback
// backend: switches bind and unbind, the runtime's reports settle them, failures roll back.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';

import { setUpAppSession } from './settings-pages/appSession';

const app = setUpAppSession();
const AGENT = 'agt-release';

beforeEach(async () => {
  await app.control('DELETE', '/__test/skills/state');
  await app.control('DELETE', '/__test/mcp/state');
  await app.control('DELETE', '/__test/agent-bindings/state');
  await app.control('PUT', '/__test/agent-bindings/plan', { settleMs: 600 });
});

async function openView(view: 'skills' | 'mcpServers', options?: { colorScheme?: 'light' | 'dark' }): Promise<Page> {
  const page = await app.open(`/agents/${AGENT}/workspace/${view === 'skills' ? 'skills' : 'mcp-servers'}`, options);
  await page.getByTestId(view === 'skills' ? 'agent-skills-view' : 'agent-mcp-view').waitFor();
  return page;
}

/** Workspace skills that the release agent has not bound yet. */
async function seedUnboundSkills(): Promise<void> {
  for (const [id, name] of [['pdf-toolkit', 'PDF Toolkit'], ['sql-helper', 'SQL Helper']]) {
    await app.control('POST', '/__test/skills/seed', { id, name, scope: 'workspace', source_type: 'manual', description: `${name} for the agent` });
  }
}

async function bindingRequests(method: string, pattern: RegExp) {
  return (await app.requests()).filter((request) => request.method === method && pattern.test(request.path));
}

/** The ids the agent's record holds as bound. */
async function boundIds(field: 'skill_uuids' | 'mcp_uuids'): Promise<string[]> {
  const agent = (await app.control('GET', `/__test/agents/${AGENT}`)) as Record<string, string[]>;
  return agent[field] ?? [];
}

const toggle = (page: Page, name: string) => page.getByRole('switch', { name: `Use ${name} in this Agent` });

describe('agent skill bindings', () => {
  it('binds and unbinds a skill, each change settling with its toast', async () => {
    await seedUnboundSkills();
    const page = await openView('skills');
    const pdf = toggle(page, 'PDF Toolkit');
    expect(await pdf.getAttribute('aria-checked')).toBe('false');
    expect(await page.getByRole('switch').count()).toBeGreaterThan(0);
    await app.screenshot(page, 'agent-skill-bindings');
    await pdf.click();
    await page.getByText('Skill activated').first().waitFor();
    expect(await pdf.getAttribute('aria-checked')).toBe('true');
    expect(await bindingRequests('PUT', /^\/api\/v1\/agents\/agt-release\/skills\/[^/]+\/status$/)).toHaveLength(1);
    expect((await boundIds('skill_uuids')).length).toBe(3);

    await pdf.click();
    await page.getByText('Skill deactivated').first().waitFor();
    expect(await pdf.getAttribute('aria-checked')).toBe('false');
    const state = (await app.control('GET', '/__test/agent-bindings/state')) as Record<string, Array<{ desired_state: string; reconcile_status: string }>>;
    expect(state[`${AGENT}\nskills`]?.some((entry) => entry.desired_state === 'disabled' && entry.reconcile_status === 'removed')).toBe(true);
    expect((await boundIds('skill_uuids')).length).toBe(2);
  });

  it('rolls a failed switch change back and says so', async () => {
    await seedUnboundSkills();
    const page = await openView('skills');
    await app.control('POST', '/__test/agent-bindings/faults', { method: 'PUT', path: '/skills/.+/status$', status: 500, message: 'boom' });
    const sql = toggle(page, 'SQL Helper');
    await sql.click();
    await page.getByText('Request failed').first().waitFor();
    await page.waitForFunction(() => document.querySelector('[aria-label="Use SQL Helper in this Agent"]')?.getAttribute('aria-checked') === 'false');
  });

  it('shows a skill paused while runtime sync is off; its blocked switch says why and changes nothing', async () => {
    await app.control('POST', '/__test/agent-bindings/installation', { agentUuid: AGENT, type: 'skills', resourceName: 'release-notes', fields: { report_state: 'disabled_by_agent_config' } });
    const page = await openView('skills');
    const notes = toggle(page, 'release-notes');
    expect(await notes.getAttribute('aria-checked')).toBe('false');
    expect(await notes.getAttribute('aria-disabled')).toBe('true');
    // Still reachable from the keyboard: a blocked switch explains itself instead of changing.
    await notes.focus();
    await page.keyboard.press('Space');
    await page.getByText('Waiting for Agent sync').first().waitFor();
    expect(await bindingRequests('PUT', /\/status$/)).toHaveLength(0);
    await page.getByRole('button', { name: /Runtime status of release-notes/ }).click();
    await page.waitForURL((url) => url.pathname === `/agents/${AGENT}/workspace/profile`);
  });

  it('opens a skill preview from its card, built-in ones included, which have no switch', async () => {
    const page = await openView('skills');
    expect(await toggle(page, 'Web Search').count()).toBe(0);
    await page.getByRole('button', { name: 'Open Web Search' }).click();
    await page.getByRole('dialog', { name: 'Web Search' }).getByText('SKILL.md').first().waitFor();
  });

  it('reinstalls a failed skill from its status and reports it activated', async () => {
    const page = await openView('skills');
    await page.getByRole('button', { name: /^Reinstall: Runtime status of incident-summary/ }).click();
    await page.getByText('Skill activated').first().waitFor();
    expect(await bindingRequests('POST', /^\/api\/v1\/agents\/agt-release\/skills\/[^/]+:retry$/)).toHaveLength(1);
    expect(await toggle(page, 'incident-summary').getAttribute('aria-checked')).toBe('true');
  });

  it('reloads on a status event for this agent and skills only', async () => {
    const page = await openView('skills');
    await page.getByRole('switch', { name: 'Use release-notes in this Agent' }).waitFor();
    const listPath = /^\/api\/v1\/agents\/agt-release\/skills$/;
    await expect.poll(async () => ((await app.control('GET', '/__test/me-stream')) as { open: number }).open).toBeGreaterThan(0);
    const before = (await bindingRequests('GET', listPath)).length;
    const event = (agent: string, type: string) => ({ type: 'agent_resource_status_changed', payload: { metadata: { agent_uuid: agent, resource_type: type, resource_uuid: 'x' } } });
    // The foreign events go first on the same stream: any reload they caused would be requested
    // before the one this agent's event causes.
    await app.control('POST', '/__test/me-stream/events', { events: [event('agt-triage', 'skills'), event(AGENT, 'mcps'), event(AGENT, 'skills')] });
    await expect.poll(async () => (await bindingRequests('GET', listPath)).length).toBeGreaterThan(before);
    expect((await bindingRequests('GET', listPath)).length).toBe(before + 1);
  });
});

describe('agent tool-server bindings', () => {
  it('binds and unbinds a tool server and lists the tools its runtime reports', async () => {
    const page = await openView('mcpServers');
    const filesystem = toggle(page, 'filesystem');
    expect(await filesystem.getAttribute('aria-checked')).toBe('false');
    await filesystem.click();
    await page.getByText('MCP Server activated').first().waitFor();
    const card = page.getByTestId(/^agent-mcp-/).filter({ has: page.getByRole('heading', { name: 'filesystem' }) });
    await card.getByText('1 tool available').waitFor();
    await card.getByRole('button', { name: 'Show tools of filesystem' }).click();
    await card.getByRole('cell', { name: 'filesystem_status' }).waitFor();

    await filesystem.click();
    await page.getByText('MCP Server deactivated').first().waitFor();
    expect(await filesystem.getAttribute('aria-checked')).toBe('false');
    expect(await bindingRequests('PUT', /^\/api\/v1\/agents\/agt-release\/mcps\/[^/]+\/status$/)).toHaveLength(2);
    expect((await boundIds('mcp_uuids')).length).toBe(3);
  });

  it.each(['light', 'dark'] as const)('keeps the old tools of a failed update on and listed (%s)', async (colorScheme) => {
    const page = await openView('mcpServers', { colorScheme });
    const card = page.getByTestId(/^agent-mcp-/).filter({ has: page.getByRole('heading', { name: 'docs-search' }) });
    await card.getByText('MCP update failed').waitFor();
    expect(await toggle(page, 'docs-search').getAttribute('aria-checked')).toBe('true');
    await card.getByRole('button', { name: 'View available tools' }).click();
    await card.getByRole('cell', { name: 'docs_search_1', exact: true }).waitFor();
    await card.getByText('50 of 130 tools shown').waitFor();
    const metrics = page.getByTestId(/^agent-mcp-/).filter({ has: page.getByRole('heading', { name: 'metrics' }) });
    await metrics.getByText('MCP could not start').waitFor();
    await app.screenshot(page, `agent-mcp-bindings-${colorScheme}`);
  });

  it('refuses "Refresh all" while a server refreshes', async () => {
    await app.control('PUT', '/__test/agent-bindings/plan', { settleMs: 3000 });
    const page = await openView('mcpServers');
    await page.getByRole('button', { name: 'Refresh tools for issue-tracker' }).click();
    await page.getByText('Refreshing issue-tracker').first().waitFor();
    expect(await page.getByRole('button', { name: 'Refresh all MCP tools' }).isDisabled()).toBe(true);
  });
});
