// The task-intake console in Chromium against the loopback backend: the silent poll and its
// failures, and a custom intake's URL shown masked, copied on purpose and reset.
import path from 'node:path';

import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { TEST_RESULTS_DIR } from './harness';
import { setUpConsoleSession } from './scheduled-tasks/session';

const session = setUpConsoleSession({ locale: 'en-US', timezoneId: 'Asia/Shanghai' });
const AGENT = 'agent-intake';

const listRequests = async () =>
  (await session.control<{ log: string[] }>('GET', '/__test/webhooks/state')).log.filter((line) => line.startsWith('GET /api/v1/webhooks?'));

async function openIntakes(options: { clock?: number } = {}): Promise<Page> {
  const page = await session.open({ view: 'webhooks', agent: AGENT }, options);
  await page.locator('.webhook-management-card', { hasText: 'Jira fault triage' }).waitFor();
  return page;
}

const intakes = async () => (await session.control<{ hooks: Array<{ uuid: string; name: string; url?: string }> }>('GET', '/__test/webhooks/state')).hooks;

describe('an intake conversation', () => {
  it('shows the intake and lets an administrator cancel its waiting batches', async () => {
    await openIntakes();
    const hook = (await intakes()).find((entry) => entry.name === 'Jira fault triage');
    const page = await session.open({ view: 'intake-session', webhook: hook?.uuid ?? '' });
    await page.getByRole('heading', { name: 'Jira fault triage' }).waitFor();
    await page.locator('.webhook-conversation-activity', { hasText: '2 batches queued' }).waitFor();
    await page.getByRole('button', { name: 'Cancel all waiting batches' }).click();
    await page.getByTestId('cancelled').filter({ hasText: '1' }).waitFor();
    expect((await session.control<{ log: string[] }>('GET', '/__test/webhooks/state')).log).toContain(`POST /api/v1/webhooks/${hook?.uuid}/cancel-queued`);
    await page.locator('.webhook-conversation-activity', { hasText: '2 batches queued' }).waitFor({ state: 'detached' });
  });

  it('never shows the cancel control to a member', async () => {
    await openIntakes();
    const hook = (await intakes()).find((entry) => entry.name === 'Jira fault triage');
    const page = await session.open({ view: 'intake-session', webhook: hook?.uuid ?? '', role: 'member' });
    await page.getByRole('heading', { name: 'Jira fault triage' }).waitFor();
    await page.locator('.webhook-conversation-activity', { hasText: '2 batches queued' }).waitFor();
    expect(await page.getByRole('button', { name: 'Cancel all waiting batches' }).count()).toBe(0);
  });

  it('keeps asking when the conversation cannot be read, titled as an intake session', async () => {
    const page = await session.open({ view: 'intake-session', webhook: 'missing-intake' });
    await page.getByRole('heading', { name: 'Task intake session' }).waitFor();
    await page.locator('.webhook-conversation-activity', { hasText: 'Intake status is temporarily unavailable. Try again later.' }).waitFor();
    await expect
      .poll(async () => (await session.control<{ log: string[] }>('GET', '/__test/webhooks/state')).log.filter((line) => line.includes('missing-intake')).length, { timeout: 10_000 })
      .toBeGreaterThanOrEqual(2);
  });
});

describe('looks', () => {
  it.each(['light', 'dark'] as const)('draws the intake list and form in the %s theme', async (theme) => {
    for (const locale of ['en-US', 'zh-CN']) {
      const page = await session.open({ view: 'webhooks', agent: AGENT }, { theme, locale });
      await page.locator('.webhook-activity').first().waitFor();
      await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `task-intake-list-${theme}-${locale}.png`), fullPage: true });
      await page.locator('.ui-page-header .ui-button').click();
      await page.locator('.webhook-form-modal').waitFor();
      await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `task-intake-form-${theme}-${locale}.png`) });
      await page.close();
    }
  });
});

describe('task intake list', () => {
  it('shows a custom intake\'s URL masked, reveals and copies it on request, and resets it', async () => {
    const page = await openIntakes();
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.getByRole('button', { name: 'More actions for Jira fault triage' }).click();
    await page.getByRole('menuitem', { name: 'View Webhook URL' }).click();
    const dialog = page.getByRole('dialog', { name: 'Webhook URL' });
    const shown = dialog.getByTestId('webhook-url');
    const masked = await shown.innerText();
    expect(masked).toMatch(/\/receive\?token=••••••••[\w-]{4}$/);

    const stored = (await session.control<{ hooks: Array<{ name: string; url?: string }> }>('GET', '/__test/webhooks/state')).hooks.find((hook) => hook.name === 'Jira fault triage');
    const url = stored?.url ?? '';
    expect(masked.endsWith(url.slice(-4))).toBe(true);
    expect(await page.content()).not.toContain(url);
    await dialog.getByRole('button', { name: 'Show' }).click();
    expect(await shown.innerText()).toBe(url);
    await dialog.getByRole('button', { name: 'Hide' }).click();

    await dialog.getByRole('button', { name: 'Copy webhook URL' }).click();
    await page.locator('.ui-toast', { hasText: 'Webhook URL copied' }).waitFor();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(url);
    expect(await page.locator('.ui-toast').innerText()).not.toContain(url.slice(-8));
    await dialog.getByRole('button', { name: 'Close webhook URL dialog' }).click();
    await dialog.waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'More actions for Jira fault triage' }).click();
    await page.getByRole('menuitem', { name: 'Reset URL' }).click();
    await page.getByRole('alertdialog', { name: 'Reset Webhook URL' }).getByRole('button', { name: 'Reset URL' }).click();
    await page.locator('.ui-toast', { hasText: 'Webhook URL reset. Copy the new URL' }).waitFor();
    const renewed = await page.getByRole('dialog', { name: 'Webhook URL' }).getByTestId('webhook-url').innerText();
    const after = (await session.control<{ hooks: Array<{ name: string; url?: string }> }>('GET', '/__test/webhooks/state')).hooks.find((hook) => hook.name === 'Jira fault triage');
    expect(after?.url).not.toBe(url);
    expect(renewed.endsWith((after?.url ?? '').slice(-4))).toBe(true);
  });

  it('creates a custom intake and shows its new URL masked', async () => {
    const page = await openIntakes();
    await page.getByRole('button', { name: 'New intake' }).click();
    const dialog = page.getByRole('dialog', { name: 'New task intake' });
    await dialog.getByRole('button', { name: 'Create intake' }).click();
    await dialog.getByText('Enter a name').waitFor();
    await dialog.getByText('Enter task instructions').waitFor();
    await dialog.getByLabel('Name').fill('Pager escalations');
    await dialog.getByLabel('Task instructions').fill('Escalate {{title}}');
    await dialog.getByRole('button', { name: 'Create intake' }).click();
    await page.locator('.ui-toast', { hasText: 'Task intake configuration created' }).waitFor();
    const created = (await intakes()).find((entry) => entry.name === 'Pager escalations') as { url?: string; target_agent_uuid?: string; message_template?: string; delivery?: unknown } | undefined;
    expect(created).toMatchObject({ target_agent_uuid: AGENT, message_template: 'Escalate {{title}}', delivery: { enabled: false, deliver_event_before_result: false } });
    const shown = await page.getByRole('dialog', { name: 'Webhook URL' }).getByTestId('webhook-url').innerText();
    expect(shown.endsWith((created?.url ?? '').slice(-4))).toBe(true);
    expect(shown).not.toBe(created?.url);
  });

  it('edits a workspace intake without sending its built-in name', async () => {
    const page = await openIntakes();
    await page.getByRole('button', { name: 'More actions for Incident intake' }).click();
    expect(await page.getByRole('menuitem').allInnerTexts()).toEqual(['Edit']);
    await page.getByRole('menuitem', { name: 'Edit' }).click();
    const dialog = page.getByRole('dialog', { name: 'Edit task intake' });
    expect(await dialog.getByLabel('Name').inputValue()).toBe('Incident intake');
    await dialog.getByRole('button', { name: 'Save' }).click();
    await page.locator('.ui-toast', { hasText: 'Task intake configuration updated' }).waitFor();
    const hook = (await intakes()).find((entry) => (entry as { payload_type?: string }).payload_type === 'incident');
    expect(hook?.name).toBe('incident');
  });

  it('previews a collecting batch, follows its count and drops it when the batch closes', async () => {
    const page = await openIntakes();
    const hook = (await intakes()).find((entry) => entry.name === 'Jira fault triage');
    const card = page.locator('.webhook-management-card', { hasText: 'Jira fault triage' });
    await card.getByRole('button', { name: 'View batch' }).click();
    await expect.poll(() => card.locator('.webhook-batch-preview li').count()).toBe(3);
    expect(await page.getByTestId('opened-intakes').textContent()).toBe('[]');
    const collecting = (count: number) => ({ collecting: count ? [{ run_uuid: 'batch-1', input_count: count, deadline: '2026-12-18T09:00:00Z' }] : [], queued_count: 2, running_count: 1 });
    await session.control('POST', '/__test/webhooks/activity', { uuid: hook?.uuid, activity: collecting(4) });
    await expect.poll(() => card.locator('.webhook-batch-preview li').count(), { timeout: 10_000 }).toBe(4);
    expect(await card.locator('.webhook-batch-preview li').first().innerText()).toContain('Disk usage above 90%');
    await session.control('POST', '/__test/webhooks/activity', { uuid: hook?.uuid, activity: collecting(0) });
    await card.locator('.webhook-batch-preview').waitFor({ state: 'detached', timeout: 10_000 });
  });

  it('pauses an intake with its own settings and opens one from its card', async () => {
    const page = await openIntakes();
    await page.getByRole('switch', { name: 'Toggle Jira fault triage status' }).click();
    await page.locator('.ui-toast', { hasText: 'Task intake configuration paused' }).waitFor();
    const hook = (await session.control<{ hooks: Array<{ name: string; status: string; message_template: string }> }>('GET', '/__test/webhooks/state')).hooks.find((entry) => entry.name === 'Jira fault triage');
    expect(hook).toMatchObject({ status: 'paused', message_template: 'Triage {{title}}: {{message}}' });
    await page.locator('.webhook-management-card', { hasText: 'Incident intake' }).focus();
    await page.keyboard.press('Enter');
    await page.getByTestId('opened-intakes').filter({ hasText: '"' }).waitFor();
  });

  it('polls 3 s after each finished load and keeps the cards through failed polls', async () => {
    // The browser context shares one clock: this test runs last, as it leaves the clock paused.
    const page = await openIntakes({ clock: Date.parse('2026-12-18T09:00:00+08:00') });
    expect(await page.locator('.webhook-management-card h3').allInnerTexts()).toEqual(['Event intake', 'Incident intake', 'Jira fault triage', 'Deploy notices']);
    await page.getByText('Collecting · 3 in this batch').waitFor();
    await page.getByText('2 batches queued').waitFor();
    // Jump past the poll armed while the page loaded and stop the clock once it has answered.
    const loaded = (await listRequests()).length;
    await page.clock.pauseAt(Date.parse('2026-12-18T09:01:00+08:00'));
    await expect.poll(async () => (await listRequests()).length).toBe(loaded + 1);
    await page.waitForTimeout(300);
    const first = (await listRequests()).length;

    await page.clock.runFor(2_900);
    expect((await listRequests()).length).toBe(first);
    await page.clock.runFor(200);
    await expect.poll(async () => (await listRequests()).length).toBe(first + 1);

    await session.control('POST', '/__test/webhooks/faults', { method: 'GET', path: '^/api/v1/webhooks$', status: 500, times: 2 });
    await page.clock.runFor(3_000);
    await page.locator('.webhook-management-card__unavailable').first().waitFor();
    expect(await page.locator('.webhook-management-card__unavailable').count()).toBe(4);
    expect(await page.locator('.webhook-management-card').count()).toBe(4);
    await page.clock.runFor(3_000);
    await expect.poll(async () => (await listRequests()).length).toBe(first + 3);
    // Each failed poll reports itself through the common error toast.
    await page.locator('.ui-toast--error').first().waitFor();

    await page.clock.runFor(3_000);
    await page.locator('.webhook-management-card__unavailable').first().waitFor({ state: 'detached' });
    await page.getByText('2 batches queued').waitFor();
  });
});
