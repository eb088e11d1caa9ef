// Calendar occurrences of a month's worth of scheduled tasks in a daylight-saving zone: our walk
// over the 42-day grid's span against croner enumerating the same runs. Figures go to
// bench/README.md.
//   node bench/chat-engine/run.mjs ../schedules/occurrences-bench.ts
// Resolved from web/'s dependencies, where the tests use it as the cron oracle.
import { Cron } from '../../web/node_modules/croner/dist/croner.js';

import { readScheduledTaskView, type ScheduledTaskView } from '../../web/src/modules/scheduled-task-management/model/scheduledJob';
import { scheduleOccurrences } from '../../web/src/modules/scheduled-task-management/model/scheduleOccurrences';
import { zoneOffsetTable } from '../../web/src/modules/scheduled-task-management/model/zoneOffsets';

const ZONE = 'America/New_York';
// The grid of March 2026 (the spring change): Monday 23 February to Sunday 5 April.
const FROM = Date.parse('2026-02-23T05:00:00Z');
const TO = Date.parse('2026-04-06T04:00:00Z');

// About 2,000 runs in a month: an hourly task, two every-two-hours tasks, dailies at assorted
// times and weekday tasks.
const expressions: string[] = ['0 * * * *'];
for (let i = 0; i < 2; i += 1) expressions.push(`${i * 7 + 5} */2 * * *`);
for (let i = 0; i < 12; i += 1) expressions.push(`${(i * 13) % 60} ${(i * 5) % 24} * * *`);
for (let i = 0; i < 4; i += 1) expressions.push(`15 ${9 + i} * * 1-5`);

const views: ScheduledTaskView[] = expressions.map(
  (expr, index) => readScheduledTaskView({ uuid: `t${index}`, status: 'active', schedule: { type: 'cron', expr, timezone: ZONE } }) as ScheduledTaskView,
);

function ours(): number {
  const table = zoneOffsetTable(ZONE);
  let count = 0;
  for (const view of views) count += scheduleOccurrences(view, table).occurrences(FROM, TO).length;
  return count;
}

function oracle(): number {
  let count = 0;
  for (const expr of expressions) {
    const cron = new Cron(expr, { timezone: ZONE, legacyMode: false });
    let at = new Date(FROM - 1);
    for (;;) {
      const next = cron.nextRun(at);
      if (!next || next.getTime() >= TO) break;
      count += 1;
      at = next;
    }
  }
  return count;
}

function median(runs: number, body: () => number): { ms: number; count: number } {
  let count = 0;
  for (let i = 0; i < 5; i += 1) count = body();
  const samples: number[] = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    body();
    samples.push(performance.now() - start);
  }
  samples.sort((a, b) => a - b);
  return { ms: samples[Math.floor(samples.length / 2)] as number, count };
}

const a = median(30, ours);
const b = median(30, oracle);
// The counts differ by the runs at wall times the spring change skips: croner moves them, the
// calendar draws none.
console.log(`tasks: ${views.length}, runs over the grid: ours ${a.count}, croner ${b.count} (about ${Math.round((a.count * 31) / 42)} in a month)`);
console.log(`occurrences over the 42-day grid: ours ${a.ms.toFixed(2)} ms, croner ${b.ms.toFixed(2)} ms, ratio ${(a.ms / b.ms).toFixed(4)}x (goal <= 1.0x)`);
