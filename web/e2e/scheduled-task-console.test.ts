// The scheduled-task console in Chromium against the loopback backend: what the form sends for
// every schedule type, the form's own checks, run-now feedback and pausing under a filter.
import path from 'node:path';

import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { TEST_RESULTS_DIR } from './harness';
import { jobsOf, setUpConsoleSession, type StoredJob } from './scheduled-tasks/session';

const session = setUpConsoleSession({ locale: 'en-US', timezoneId: 'Asia/Shanghai' });
const AGENT = 'agent-console';
const ZONE = 'Asia/Shanghai';

async function choose(page: Page, trigger: Locator, option: string): Promise<void> {
  await trigger.click();
  await page.getByRole('option', { name: option, exact: true }).click();
}

async function openList(query: Record<string, string> = {}, options: { theme?: 'light' | 'dark'; locale?: string } = {}): Promise<Page> {
  const page = await session.open({ view: 'list', agent: AGENT, zone: ZONE, ...query }, options);
  await page.locator('.scheduled-task-card').first().waitFor();
  return page;
}

async function startCreate(page: Page, title: string): Promise<Locator> {
  await page.getByRole('button', { name: 'New Task' }).click();
  const dialog = page.getByRole('dialog', { name: 'Create Scheduled Task' });
  await dialog.getByLabel('Title').fill(title);
  return dialog;
}

async function finishCreate(page: Page, dialog: Locator, title: string): Promise<StoredJob> {
  await dialog.getByRole('button', { name: 'Create Task' }).click();
  await page.getByRole('alertdialog', { name: 'Run the task now?' }).waitFor();
  await page.getByRole('button', { name: 'Not needed', exact: true }).click();
  const job = (await jobsOf(session)).find((candidate) => candidate.title === title);
  if (!job) throw new Error(`no job titled ${title}`);
  return job;
}

describe('creating scheduled tasks', () => {
  it('sends each schedule type as the service reads it', async () => {
    const page = await openList();
    const cases: Array<{ type: string; configure?: (dialog: Locator) => Promise<void>; schedule: Record<string, unknown>; inputType: string }> = [
      { type: 'Hourly', schedule: { type: 'cron', expr: '0 * * * *' }, inputType: 'visual' },
      {
        type: 'Daily',
        configure: (dialog) => choose(page, dialog.getByRole('combobox', { name: 'Run Time' }), '07:00'),
        schedule: { type: 'cron', expr: '0 7 * * *' },
        inputType: 'visual',
      },
      { type: 'Weekdays', schedule: { type: 'cron', expr: '0 9 * * 1-5' }, inputType: 'visual' },
      {
        type: 'Weekly',
        configure: async (dialog) => {
          await dialog.getByRole('combobox', { name: 'Run Weekdays' }).click({ position: { x: 300, y: 16 } });
          await page.getByRole('option', { name: 'Wednesday' }).click();
          await page.keyboard.press('Escape');
        },
        schedule: { type: 'cron', expr: '0 9 * * 1,3' },
        inputType: 'visual',
      },
      { type: 'Monthly', schedule: { type: 'cron', expr: '0 9 1 * *' }, inputType: 'visual' },
      {
        type: 'Custom',
        configure: async (dialog) => {
          await choose(page, dialog.getByRole('combobox', { name: 'Repeat' }), 'Weekly');
          await dialog.getByLabel('Every').fill('3');
          await choose(page, dialog.getByRole('combobox', { name: 'Run Weekday' }), 'Friday');
        },
        schedule: { type: 'interval', interval: { unit: 'week', every: 3, at_time: '09:00', at_weekday: 5 } },
        inputType: 'visual',
      },
      {
        type: 'Crontab',
        configure: (dialog) => dialog.getByLabel('Cron Expression').fill(' 15   */2 * * * '),
        schedule: { type: 'cron', expr: '15 */2 * * *' },
        inputType: 'crontab',
      },
    ];
    for (const entry of cases) {
      const title = `${entry.type} report`;
      const dialog = await startCreate(page, title);
      await dialog.getByRole('combobox', { name: 'Prompt' }).fill(`Run the ${entry.type} checks`);
      if (entry.type !== 'Daily') await choose(page, dialog.getByRole('combobox', { name: 'Schedule Plan' }), entry.type);
      await entry.configure?.(dialog);
      const job = await finishCreate(page, dialog, title);
      expect(job.schedule).toEqual({ ...entry.schedule, timezone: ZONE });
      expect(job.metadata).toEqual({ approval_mode: 'on', model_intelligence: 'auto', schedule_input_type: entry.inputType });
      expect(job.prompt).toBe(`Run the ${entry.type} checks`);
      expect(job.target_agent_uuid).toBe(AGENT);
      expect(job.delivery).toEqual({ enabled: false });
      expect(job).not.toHaveProperty('expiration_at');
      expect(job).not.toHaveProperty('target_skill_uuid');
    }
  });

  it('marks skills and resources in the prompt and sends their offsets with delivery targets', async () => {
    const page = await openList();
    const dialog = await startCreate(page, 'Marked prompt');
    const prompt = dialog.getByRole('combobox', { name: 'Prompt' });
    await prompt.click();
    // Leading blanks are trimmed away and the emoji counts two UTF-16 units.
    await prompt.pressSequentially('  📈 Check /');
    await page.getByRole('option', { name: /Log digest/ }).waitFor();
    await page.keyboard.press('Enter');
    await prompt.pressSequentially('and @node-02');
    await page.getByRole('option', { name: 'node-02' }).waitFor();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    expect(await prompt.inputValue()).toBe('  📈 Check /Log digest and @node-02 ');
    expect(await dialog.locator('.collaboration-chat-panel__composer-mention--data').allTextContents()).toEqual(['/Log digest', '@node-02']);

    // The menu opens under the caret and keeps 12 px inside the dialog.
    await prompt.pressSequentially('@');
    const menu = await page.locator('.scheduled-prompt-input__menu').boundingBox();
    const box = await dialog.boundingBox();
    if (!menu || !box) throw new Error('menu or dialog not drawn');
    expect(menu.x).toBeGreaterThanOrEqual(box.x + 12);
    expect(menu.x + menu.width).toBeLessThanOrEqual(box.x + box.width - 12);
    await page.keyboard.press('Escape');
    await page.locator('.scheduled-prompt-input__menu').waitFor({ state: 'detached' });
    await dialog.waitFor();
    await page.keyboard.press('Backspace');

    await choose(page, dialog.getByRole('combobox', { name: 'Permission Mode' }), 'Full access');
    await dialog.getByRole('combobox', { name: 'Select delivery sessions (multiple allowed)' }).click({ position: { x: 300, y: 16 } });
    await page.getByRole('searchbox', { name: 'Search session name, platform, or account' }).fill('room');
    // The search reaches the service once typing has paused, with the first page of twenty.
    await expect
      .poll(() => session.control<Array<Record<string, string>>>('GET', '/__test/channel-sessions/log'))
      .toContainEqual({ page: '1', page_size: '20', search: 'room', status: 'active' });
    await page.getByRole('option', { name: /Ops room 3/ }).click();
    await page.getByRole('option', { name: /Ops room 9/ }).click();
    await page.keyboard.press('Escape');

    const job = await finishCreate(page, dialog, 'Marked prompt');
    expect(job.prompt).toBe('📈 Check /Log digest and @node-02');
    expect(job.input_context).toEqual({
      skills: [{ display_name: 'Log digest', skill_name: 'log-digest', skill_uuid: 'skill-log-digest', start_utf16: 9, end_utf16: 20 }],
      references: [{ display_name: 'node-02', target_kind: 'host', target_id: 'host-2', start_utf16: 25, end_utf16: 33 }],
    });
    expect(job.metadata).toMatchObject({ approval_mode: 'off' });
    expect(job.delivery).toEqual({
      enabled: true,
      targets: [
        { target_session_uuid: `chs-${AGENT}-03`, target_type: 'channel_session' },
        { target_session_uuid: `chs-${AGENT}-09`, target_type: 'channel_session' },
      ],
    });
  });

  it('offers a first run of a created task and opens its conversation once it starts', async () => {
    const page = await openList();
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    const dialog = await startCreate(page, 'First run');
    await dialog.getByRole('combobox', { name: 'Prompt' }).fill('Try it');
    await dialog.getByRole('button', { name: 'Create Task' }).click();
    const offer = page.getByRole('alertdialog', { name: 'Run the task now?' });
    await offer.getByRole('button', { name: 'Run now' }).click();
    await offer.waitFor({ state: 'detached' });
    const job = (await jobsOf(session)).find((candidate) => candidate.title === 'First run');
    await page.getByTestId('opened-sessions').filter({ hasText: String(job?.session_uuid) }).waitFor();
    await page.locator('.ui-toast', { hasText: 'Run accepted' }).waitFor();
    // The list came back to page 1 of all tasks with the new one on it.
    await page.locator('.scheduled-task-card', { hasText: 'First run' }).waitFor();
    // The toast raised while the dialog closed in the same turn leaves the page standing.
    expect(errors).toEqual([]);
  });

  it('removes a whole mark with one Backspace and drops a mark typed into', async () => {
    const page = await openList();
    const dialog = await startCreate(page, 'Edited marks');
    const prompt = dialog.getByRole('combobox', { name: 'Prompt' });
    await prompt.click();
    await prompt.pressSequentially('/slo');
    await page.getByRole('option', { name: /SLO report/ }).waitFor();
    await page.keyboard.press('Enter');
    await page.keyboard.press('Backspace');
    expect(await prompt.inputValue()).toBe('');
    await prompt.pressSequentially('word/');
    expect(await page.getByRole('listbox').count()).toBe(0);
  });

  it('blocks saving 21 delivery targets before anything is sent', async () => {
    const targets = Array.from({ length: 21 }, (_, index) => ({ target_session_uuid: `chs-${AGENT}-${String(index + 1).padStart(2, '0')}`, target_type: 'channel_session' }));
    await session.control('POST', '/__test/scheduled-jobs/jobs', {
      title: 'Wide delivery',
      prompt: 'Send to everyone',
      status: 'active',
      target_agent_uuid: AGENT,
      schedule: { type: 'cron', expr: '0 9 * * *', timezone: ZONE },
      delivery: { enabled: true, targets },
      session_uuid: 'session-wide',
    });
    const page = await openList();
    await page.getByRole('button', { name: 'More actions for Wide delivery' }).click();
    await page.getByRole('menuitem', { name: 'Edit' }).click();
    const dialog = page.getByRole('dialog', { name: 'Edit Scheduled Task' });
    await dialog.getByRole('button', { name: 'Save Changes' }).click();
    await dialog.getByText('Select up to 20 sessions').waitFor();
    const job = (await jobsOf(session)).find((candidate) => candidate.title === 'Wide delivery');
    expect((job?.delivery as { targets: unknown[] }).targets).toHaveLength(21);
    expect(job?.prompt).toBe('Send to everyone');
  });
});

describe('running and pausing tasks', () => {
  it('shows the busy message when the conversation is occupied', async () => {
    await session.control('POST', '/__test/scheduled-jobs/faults', {
      method: 'POST',
      path: '/run$',
      status: 409,
      code: 409,
      errorCode: 'session_busy',
      message: 'session busy',
    });
    const page = await openList();
    await page.getByRole('button', { name: 'More actions for Daily service health report' }).click();
    await page.getByRole('menuitem', { name: 'Run Now' }).click();
    await page.locator('.ui-toast', { hasText: 'Unable to trigger run' }).waitFor();
    await page.locator('.ui-toast__description', { hasText: 'The Agent is replying or waiting for approval; try again after the current work finishes' }).waitFor();
    expect(await page.getByTestId('opened-sessions').textContent()).toBe('[]');
  });

  it.each([
    ['skipped', 'Task could not start', false],
    ['queued', 'Run accepted', true],
    ['running', 'Run triggered', true],
  ])('a run answered "%s" toasts "%s"', async (status, title, opens) => {
    await session.control('POST', '/__test/scheduled-jobs/run-reply', { mode: 'run', status });
    const page = await openList();
    await page.getByRole('button', { name: 'More actions for Daily service health report' }).click();
    await page.getByRole('menuitem', { name: 'Run Now' }).click();
    await page.locator('.ui-toast', { hasText: title }).waitFor();
    const opened = JSON.parse((await page.getByTestId('opened-sessions').textContent()) ?? '[]') as unknown[];
    expect(opened.length).toBe(opens ? 1 : 0);
  });

  it('pauses a task under "Active": the card turns off at once and leaves with the reload', async () => {
    const page = await openList({ status: 'active' });
    const card = page.locator('.scheduled-task-card', { hasText: 'Weekday error budget review' });
    await card.getByRole('switch', { name: 'Toggle Weekday error budget review' }).click();
    await card.waitFor({ state: 'detached' });
    const job = (await jobsOf(session)).find((candidate) => candidate.title === 'Weekday error budget review');
    expect(job?.status).toBe('paused');
    expect(await page.locator('.scheduled-task-card').count()).toBe(2);
  });
});

describe('the detail view and the chat-header action', () => {
  it('shows a task and runs it from its header, opening its conversation', async () => {
    const created = await session.control<StoredJob>('POST', '/__test/scheduled-jobs/jobs', {
      title: 'Detail task',
      prompt: 'Check [the docs](https://example.com) and <b>raw</b> ![chart](https://example.com/x.png)',
      status: 'active',
      target_agent_uuid: AGENT,
      session_uuid: 'session-detail',
      next_run_at: '2026-12-20T01:00:00Z',
      schedule: { type: 'cron', expr: '0 9 * * *', timezone: ZONE },
    });
    const page = await session.open({ view: 'detail', agent: AGENT, zone: ZONE, task: created.uuid });
    await page.getByRole('heading', { name: 'Detail task' }).waitFor();
    const prompt = page.locator('.prompt-markdown');
    expect(await prompt.locator('b').count()).toBe(0);
    expect(await prompt.locator('img').count()).toBe(0);
    expect(await prompt.getByRole('link', { name: 'the docs' }).getAttribute('rel')).toBe('noopener noreferrer');
    await page.getByText('Daily 09:00').waitFor();
    await page.getByRole('button', { name: 'Pause' }).click();
    await page.getByRole('button', { name: 'Enable' }).waitFor();
    expect((await jobsOf(session)).find((candidate) => candidate.uuid === created.uuid)?.status).toBe('paused');
    await page.getByRole('button', { name: 'Run Now' }).click();
    await page.getByTestId('opened-sessions').filter({ hasText: 'session-detail' }).waitFor();
  });

  it('runs nothing from a conversation that is not the task\'s own', async () => {
    const created = await session.control<StoredJob>('POST', '/__test/scheduled-jobs/jobs', {
      title: 'Header task',
      status: 'active',
      target_agent_uuid: AGENT,
      session_uuid: 'session-own',
      schedule: { type: 'cron', expr: '0 9 * * *', timezone: ZONE },
    });
    const page = await session.open({ view: 'guard', task: created.uuid, session: 'session-other' });
    await page.getByRole('button', { name: 'Run now' }).click();
    await page.locator('.ui-toast', { hasText: 'The conversation is not ready yet' }).waitFor();
    const state = await session.control<{ runs: Record<string, unknown[]> }>('GET', '/__test/scheduled-jobs/state');
    expect(state.runs[created.uuid] ?? []).toEqual([]);
  });

  it('gives a member reading rights only', async () => {
    const page = await session.open({ view: 'list', agent: AGENT, zone: ZONE, role: 'member' });
    await page.locator('.scheduled-task-card').first().waitFor();
    expect(await page.getByRole('button', { name: 'New Task' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: /More actions/ }).count()).toBe(0);
    expect(await page.getByRole('switch', { name: 'Toggle Daily service health report' }).isDisabled()).toBe(true);
    const guard = await session.open({ view: 'guard', task: 'any', session: 'any', role: 'member' });
    await guard.getByTestId('opened-sessions').waitFor();
    expect(await guard.getByRole('button', { name: 'Run now' }).count()).toBe(0);
  });
});

describe('looks', () => {
  it.each(['light', 'dark'] as const)('draws the list, form and calendar in the %s theme', async (theme) => {
    for (const locale of ['en-US', 'zh-CN']) {
      const page = await openList({}, { theme, locale });
      await page.locator('.task-calendar__entry, .task-calendar__status').first().waitFor();
      await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `scheduled-tasks-list-${theme}-${locale}.png`), fullPage: true });
      await page.locator('.task-calendar').screenshot({ path: path.join(TEST_RESULTS_DIR, `scheduled-tasks-calendar-${theme}-${locale}.png`) });
      await page.locator('.ui-page-header .ui-button').click();
      await page.locator('.scheduled-task-form').waitFor();
      await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `scheduled-tasks-form-${theme}-${locale}.png`) });
      await page.close();
    }
  });
});
