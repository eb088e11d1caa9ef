// The task calendar in Chromium on a New York clock, over both 2026 daylight-saving changes:
// a skipped wall time draws nothing, a repeated one draws a cron run twice and a day interval
// once, and a frequent task whose gaps stretch loses its cadence.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';

import { setUpConsoleSession } from './scheduled-tasks/session';

const ZONE = 'America/New_York';
const AGENT = 'agent-calendar';
const session = setUpConsoleSession({ locale: 'en-US', timezoneId: ZONE });

const task = (title: string, schedule: Record<string, unknown>) => ({
  title,
  prompt: title,
  status: 'active',
  target_agent_uuid: AGENT,
  created_at: '2026-01-01T00:00:00Z',
  session_uuid: `session-${title}`,
  schedule: { timezone: ZONE, ...schedule },
});

beforeEach(async () => {
  for (const job of [
    task('Night backup', { type: 'cron', expr: '30 2 * * *' }),
    task('Early sync', { type: 'cron', expr: '30 1 * * *' }),
    task('Bi-hourly probe', { type: 'cron', expr: '0 */2 * * *' }),
    task('Daily digest', { type: 'interval', interval: { unit: 'day', every: 1, at_time: '01:30' }, run_at: '2026-01-01T06:30:00Z' }),
  ]) {
    await session.control('POST', '/__test/scheduled-jobs/jobs', job);
  }
});

async function openCalendar(clock: string): Promise<Page> {
  const page = await session.open({ view: 'list', agent: AGENT, zone: ZONE }, { clock: Date.parse(clock) });
  await page.locator('.task-calendar__entry').first().waitFor();
  return page;
}

const rowTexts = (page: Page, hour: number) => page.locator(`.task-calendar__row[data-hour="${hour}"] .task-calendar__entry`).allInnerTexts();
const stripTexts = (page: Page) => page.locator('.task-calendar__strip .task-calendar__entry').allInnerTexts();
const today = (page: Page) => page.locator('.task-calendar__day[aria-current="date"]').getAttribute('aria-label');
const flat = (texts: string[]) => texts.map((text) => text.replace(/\s+/g, ' ').trim());

describe('task calendar across daylight-saving changes', () => {
  it('on 2026-03-08 skips the missing 02:30 and turns the day over when the minute passes', async () => {
    const page = await openCalendar('2026-03-07T23:59:30-05:00');
    expect(await today(page)).toBe('Saturday, March 7, 2026');
    expect(flat(await rowTexts(page, 2))).toEqual(['Night backup 02:30']);
    expect(flat(await stripTexts(page))).toEqual(['Bi-hourly probe Every 2 hours · 00:00–22:00']);

    // "Now" is read again every minute; the agenda follows today while no other day is chosen.
    await page.clock.runFor(60_000);
    await page.locator('.task-calendar__day[aria-current="date"][aria-label="Sunday, March 8, 2026"]').waitFor();
    expect(flat(await rowTexts(page, 1))).toEqual(['Early sync 01:30', 'Daily digest 01:30']);
    expect(await rowTexts(page, 2)).toEqual([]);
    expect(await rowTexts(page, 3)).toEqual([]);
    // 00:00 EST to 04:00 EDT is three hours: the common gap is gone, the count remains.
    expect(flat(await stripTexts(page))).toEqual(['Bi-hourly probe 11 triggers · 00:00–22:00']);
  });

  it('on 2026-11-01 draws the repeated 01:30 twice for cron and once for a day interval', async () => {
    const page = await openCalendar('2026-11-01T12:00:00-05:00');
    expect(await today(page)).toBe('Sunday, November 1, 2026');
    const firstHour = page.locator('.task-calendar__row[data-hour="1"]');
    // Two cards a slot, the rest behind "+N".
    expect(flat(await rowTexts(page, 1))).toEqual(['Early sync 01:30', 'Daily digest 01:30']);
    await firstHour.getByRole('button', { name: '1 more scheduled' }).click();
    expect(flat(await rowTexts(page, 1))).toEqual(['Early sync 01:30', 'Daily digest 01:30', 'Early sync 01:30']);
    await firstHour.getByRole('button', { name: 'Show less' }).waitFor();
    expect(flat(await rowTexts(page, 2))).toEqual(['Night backup 02:30']);
    expect(flat(await stripTexts(page))).toEqual(['Bi-hourly probe 12 triggers · 00:00–22:00']);
    // Runs before noon have passed.
    expect(await page.locator('.task-calendar__row[data-hour="2"] .task-calendar__entry').getAttribute('data-passed')).toBe('true');
  });

  it('moves through days and months by keyboard and opens a task from the agenda', async () => {
    const page = await openCalendar('2026-11-01T12:00:00-05:00');
    await page.locator('.task-calendar__day[aria-pressed="true"]').focus();
    await page.keyboard.press('ArrowLeft');
    await page.locator('.task-calendar__day[aria-pressed="true"][aria-label="Saturday, October 31, 2026"]').waitFor();
    expect(flat(await rowTexts(page, 1))).toEqual(['Early sync 01:30', 'Daily digest 01:30']);
    await page.getByRole('button', { name: 'Next month' }).click();
    await page.locator('.task-calendar__day[aria-pressed="true"][aria-label="Monday, November 30, 2026"]').waitFor();
    await page.getByRole('button', { name: 'Today' }).click();
    await page.locator('.task-calendar__day[aria-pressed="true"][aria-label="Sunday, November 1, 2026"]').waitFor();
    await page.locator('.task-calendar__row[data-hour="2"] .task-calendar__entry').click();
    await page.getByTestId('opened-sessions').filter({ hasText: 'session-Night backup' }).waitFor();
  });
});
