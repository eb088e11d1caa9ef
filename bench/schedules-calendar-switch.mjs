#!/usr/bin/env node
// Day and month switches of the task calendar in Chromium, against the loopback service.
//
//   node bench/schedules-calendar-switch.mjs [rounds]
//
// The agent's scheduled-task view opens in New York with nineteen cron tasks (an hourly one, two every two hours, twelve dailies, four
// weekday tasks: about 1,950 runs a month), then again with none; the months switched to include a
// daylight-saving change (the page's own clock: a faked one would pace animation frames). Each switch is a real click on a
// day of the grid or on "Next month"/"Previous month", timed from the click's event time to a task
// queued from the next animation frame (it runs after that frame's paint). Main-thread tasks over
// 50 ms are counted by the long-task observer during the switches.
// Needs web/dist (`npx vite build` in web/). Figures go to standard output; bench/README.md keeps them.
import { percentile, startChatBench } from './chat-page-bench.mjs';

const ROUNDS = Number(process.argv[2] ?? 3);
const AGENT = 'agt-release';
const ZONE = 'America/New_York';

function tasks() {
  const cron = (title, expr) => ({ title, prompt: title, status: 'active', target_agent_uuid: AGENT, created_at: '2026-01-01T00:00:00Z', session_uuid: `bench-${title}`, schedule: { type: 'cron', expr, timezone: ZONE } });
  const list = [cron('Hourly probe', '0 * * * *'), cron('Bi-hourly sync', '0 */2 * * *'), cron('Bi-hourly export', '30 */2 * * *')];
  for (let hour = 0; hour < 12; hour += 1) list.push(cron(`Daily ${hour}`, `15 ${hour * 2} * * *`));
  for (let hour = 0; hour < 4; hour += 1) list.push(cron(`Weekday ${hour}`, `45 ${9 + hour} * * 1-5`));
  return list;
}

const bench = await startChatBench({}, { timezoneId: ZONE });

async function openCalendar() {
  const page = await bench.context.newPage();
  page.on('pageerror', (error) => console.error('page error:', String(error)));
  await page.goto(`${bench.ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 30_000 });
  await page.goto(`${bench.ui.url}/agents/${AGENT}/workspace/scheduled`);
  await page.locator('.task-calendar__day').first().waitFor({ timeout: 30_000 });
  await page.evaluate(() => {
    window.__long = 0;
    new PerformanceObserver((list) => (window.__long += list.getEntries().filter((entry) => entry.duration > 50).length)).observe({ type: 'longtask' });
  });
  return page;
}

/** Click-to-paint of one click on `locator`, then waits until `settled` holds. */
async function timedClick(page, locator, settled) {
  await page.evaluate(() => {
    window.__paint = new Promise((resolve) => {
      document.addEventListener('click', (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
      }, { capture: true, once: true });
    });
  });
  await locator.click();
  const time = await page.evaluate(() => window.__paint);
  await settled();
  return time;
}

async function switches(page) {
  const dayTimes = [];
  const monthTimes = [];
  for (const index of [10, 16, 24, 31, 19, 12, 27, 8]) {
    const label = await page.locator('.task-calendar__day').nth(index).getAttribute('aria-label');
    const target = page.locator(`.task-calendar__day[aria-label="${label}"]`);
    dayTimes.push(await timedClick(page, target, () => page.locator(`.task-calendar__day[aria-pressed="true"][aria-label="${label}"]`).waitFor()));
  }
  for (const name of ['Previous month', 'Next month', 'Previous month', 'Previous month', 'Next month', 'Next month']) {
    const before = await page.locator('.task-calendar__day[aria-pressed="true"]').getAttribute('aria-label');
    monthTimes.push(await timedClick(page, page.getByRole('button', { name }), () => page.waitForFunction((old) => document.querySelector('.task-calendar__day[aria-pressed="true"]')?.getAttribute('aria-label') !== old, before)));
  }
  return { dayTimes, monthTimes };
}

try {
  const figures = { loaded: { day: [], month: [], long: 0 }, empty: { day: [], month: [], long: 0 } };
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const kind of round % 2 === 0 ? ['loaded', 'empty'] : ['empty', 'loaded']) {
      await bench.control('DELETE', '/__test/scheduled-jobs/state');
      if (kind === 'loaded') for (const job of tasks()) await bench.control('POST', '/__test/scheduled-jobs/jobs', job);
      const page = await openCalendar();
      if (kind === 'loaded') await page.locator('.task-calendar__entry').first().waitFor({ timeout: 30_000 });
      const { dayTimes, monthTimes } = await switches(page);
      figures[kind].day.push(...dayTimes);
      figures[kind].month.push(...monthTimes);
      figures[kind].long += await page.evaluate(() => window.__long);
      await page.close();
    }
  }
  const row = (kind) => {
    const f = figures[kind];
    return `${kind.padEnd(7)} day p50 ${percentile(f.day, 0.5).toFixed(1)} ms p95 ${percentile(f.day, 0.95).toFixed(1)} ms · month p50 ${percentile(f.month, 0.5).toFixed(1)} ms p95 ${percentile(f.month, 0.95).toFixed(1)} ms · tasks over 50 ms: ${f.long}`;
  };
  console.log(row('loaded'));
  console.log(row('empty'));
  const ratio = (part) => percentile(figures.loaded[part], 0.95) / percentile(figures.empty[part], 0.95);
  console.log(`p95 ratio: day ${ratio('day').toFixed(2)}x, month ${ratio('month').toFixed(2)}x (goal <= 1.5x, no task over 50 ms)`);
} finally {
  await bench.close();
}
