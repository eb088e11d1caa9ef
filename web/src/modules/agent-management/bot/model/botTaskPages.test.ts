import { describe, expect, it } from 'vitest';

import type { BotTask } from './botRecords';
import { botTaskQuery, hasMoreBotTasks, mergeBotTaskPages, receiptPageCount, receiptRows, SharedRequests, throughFirstShortPage } from './botTaskPages';

const task = (session_uuid: string, name = session_uuid): BotTask => ({
  session_uuid,
  source_main_message_uuid: '',
  name,
  reply_run_uuid: '',
  runtime_status: 'completed',
  can_resume: false,
  can_write: true,
  report_message_uuid: '',
  report_status: '',
  result: null,
});
const page = (from: number, count: number) => Array.from({ length: count }, (_, index) => task(`s${from + index}`));

describe('task pages', () => {
  it.each([
    ['all', 0, undefined, { limit: '50', offset: '0' }],
    ['active', 50, undefined, { limit: '50', offset: '50', group: 'active' }],
    ['all', 0, 's7', { limit: '50', offset: '0', session_uuid: 's7' }],
  ] as const)('%s at %i for %j', (group, offset, session, expected) => {
    expect(botTaskQuery(group, offset, session)).toEqual(expected);
  });

  it('offers more while the last page is full: 120 tasks end after the third page', () => {
    expect(hasMoreBotTasks([])).toBe(false);
    expect(hasMoreBotTasks([page(0, 50)])).toBe(true);
    expect(hasMoreBotTasks([page(0, 50), page(50, 50)])).toBe(true);
    expect(hasMoreBotTasks([page(0, 50), page(50, 50), page(100, 20)])).toBe(false);
    expect(mergeBotTaskPages([page(0, 50), page(50, 50), page(100, 20)])).toHaveLength(120);
  });

  it('keeps each session once, the first row winning, when a task moves between pages', () => {
    const rows = mergeBotTaskPages([[task('a', 'first'), task('b')], [task('a', 'moved'), task('c')]]);
    expect(rows.map((row) => `${row.session_uuid}:${row.name}`)).toEqual(['a:first', 'b:b', 'c:c']);
  });
});

describe('receipt depth', () => {
  it.each([
    { name: 'a filter opened deeper than "all"', all: 1, shown: 3, expected: 3 },
    { name: '"all" opened deeper than the filter', all: 3, shown: 1, expected: 3 },
    { name: 'nothing opened yet', all: 0, shown: 0, expected: 1 },
  ])('$name reads $expected pages of every task', ({ all, shown, expected }) => {
    expect(receiptPageCount(all, shown)).toBe(expected);
  });

  it('knows the tasks of the filtered pages beyond the pages of "all"', () => {
    const rows = receiptRows([page(0, 50)], [[task('s3'), task('s170')]]);
    expect(rows).toHaveLength(51);
    expect(rows.at(-1)?.session_uuid).toBe('s170');
  });

  it('drops pages after the first short one', () => {
    expect(throughFirstShortPage([page(0, 50), page(50, 20), page(100, 50)]).map((p) => p.length)).toEqual([50, 20]);
    expect(throughFirstShortPage([page(0, 50), page(50, 50)])).toHaveLength(2);
  });
});

describe('shared requests', () => {
  it('runs one request for identical keys in flight and a new one after it settles', async () => {
    const shared = new SharedRequests<number>();
    let calls = 0;
    const start = () => new Promise<number>((resolve) => setTimeout(() => resolve(++calls), 0));
    const [a, b] = await Promise.all([shared.run('k', start), shared.run('k', start)]);
    expect([a, b, calls]).toEqual([1, 1, 1]);
    expect(shared.size).toBe(0);
    expect(await shared.run('k', start)).toBe(2);
  });

  it('forgets a failed request so a retry reaches the backend', async () => {
    const shared = new SharedRequests<number>();
    await expect(shared.run('k', () => Promise.reject(new Error('down')))).rejects.toThrow('down');
    expect(await shared.run('k', () => Promise.resolve(5))).toBe(5);
  });
});
