// axe-core over every screen of the agents area, in both themes: the list, each phase of the
// creation wizard up to its install step, the edit page, and each view of the workspace with its
// task list, bindings, runtime panels, scheduled tasks, task intake, collaboration, message
// channels, knowledge and bot. No serious or critical violation may remain.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';

import { axeViolations, describeFindings } from './harness/axe';
import { setUpAppSession } from './settings-pages/appSession';

const app = setUpAppSession();
const AGENT = 'agt-release';

beforeEach(async () => {
  await app.control('POST', '/__test/auth/account', {});
  await app.control('DELETE', '/__test/agents');
  await app.control('DELETE', '/__test/agent-wizard');
  await app.control('DELETE', '/__test/agent-tasks');
  await app.control('DELETE', '/__test/skills/state');
  await app.control('DELETE', '/__test/mcp/state');
  await app.control('DELETE', '/__test/agent-bindings/state');
});

/** Checks the page as it stands and records what axe found under the screen's name. */
async function audit(page: Page, screen: string, found: string[]): Promise<void> {
  // Transitions finished, so contrast is measured on the colours that stay.
  await page.waitForTimeout(400);
  const findings = await axeViolations(page);
  if (findings.length > 0) found.push(`${screen}:\n${describeFindings(findings)}`);
}

async function goTo(page: Page, address: string): Promise<void> {
  await page.goto(new URL(address, page.url()).href);
}

/** Views without one sure sign of being loaded: their frame, then a moment for their requests. */
async function settled(page: Page): Promise<void> {
  await page.locator('main').first().waitFor();
  await page.waitForTimeout(1_500);
}

const WORKSPACE_VIEWS: Array<[string, string, (page: Page) => Promise<unknown>]> = [
  ['workspace chat and task list', '', (page) => page.locator('.agent-workspace-page__task-item').first().waitFor()],
  ['workspace skills', '/skills', (page) => page.getByTestId('agent-skills-view').getByRole('switch').first().waitFor()],
  ['workspace tool servers', '/mcp-servers', (page) => page.getByTestId('agent-mcp-view').waitFor()],
  ['workspace profile and runtime', '/profile', settled],
  ['workspace scheduled tasks', '/scheduled', settled],
  ['workspace task intake', '/task-intake', settled],
  ['workspace collaboration', '/collaboration', settled],
  ['workspace message channels', '/message-channels', settled],
  ['workspace knowledge', '/knowledge', settled],
  ['workspace bot', '/bot', settled],
];

describe.each(['light', 'dark'] as const)('agents area accessibility (%s)', (colorScheme) => {
  it('the list, the edit page and every workspace view', async () => {
    const found: string[] = [];
    const page = await app.open('/agents', { colorScheme });
    await page.locator('article.agents-page__card').first().waitFor();
    expect(await page.evaluate(() => document.documentElement.getAttribute('data-theme'))).toBe(colorScheme);
    await audit(page, 'agent list', found);

    await goTo(page, `/agents/${AGENT}/edit`);
    await page.getByRole('textbox', { name: 'Agent Name' }).waitFor();
    await audit(page, 'edit page', found);

    for (const [screen, view, ready] of WORKSPACE_VIEWS) {
      await goTo(page, `/agents/${AGENT}/workspace${view}`);
      await ready(page);
      await audit(page, screen, found);
    }
    expect(found.join('\n\n')).toBe('');
  });

  it('every phase of the creation wizard up to the install step', async () => {
    await app.control('POST', '/__test/agent-wizard/copilot', { script: 'whole', delayMs: 0 });
    const found: string[] = [];
    const page = await app.open('/agents/create', { colorScheme });
    await page.getByRole('heading', { level: 2, name: 'New Agent' }).waitFor();
    await page.getByRole('button', { name: 'Create Blank Agent' }).waitFor();
    await audit(page, 'wizard discovery', found);

    await page.getByRole('textbox', { name: 'Describe the agent' }).fill('watch the nightly builds');
    await page.getByRole('button', { name: 'Generate' }).click();
    await page.getByRole('heading', { name: 'Agents Recommended for You' }).waitFor();
    await audit(page, 'wizard selection', found);

    await page.locator('.agent-create-candidate').first().getByRole('button', { name: 'Select & Configure' }).click();
    await page.getByRole('textbox', { name: 'Agent Name' }).fill('Night Watch');
    await audit(page, 'wizard configure', found);

    await page.getByRole('button', { name: 'Next', exact: true }).click();
    const create = page.getByRole('button', { name: 'Confirm & Create' });
    await expect.poll(() => create.isEnabled()).toBe(true);
    await page.getByRole('button', { name: 'More settings' }).click();
    await audit(page, 'wizard confirm', found);

    await create.click();
    const dialog = page.getByRole('dialog', { name: 'Create and enable self-hosted runtime?' });
    await dialog.waitFor();
    await audit(page, 'wizard confirmation dialog', found);
    await dialog.getByRole('button', { name: 'Confirm', exact: true }).click();
    await page.locator('.agent-install-guide__command code').waitFor();
    await audit(page, 'wizard install step', found);
    expect(found.join('\n\n')).toBe('');
  });
});
