// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { Bot, BotTask } from './model/botRecords';
import type { BotTaskGroup } from './model/botTaskPages';
import { useBotTasks } from './useBotTasks';

const api = vi.hoisted(() => ({ loadBot: vi.fn(), loadBotTasks: vi.fn() }));
vi.mock('./botApi', async (original) => ({ ...(await original<typeof import('./botApi')>()), ...api }));

const task = (index: number, delivered: boolean): BotTask => ({
  session_uuid: `s${index}`,
  source_main_message_uuid: `m${index}`,
  name: `Task ${index}`,
  reply_run_uuid: '',
  runtime_status: delivered ? 'completed' : 'running',
  can_resume: false,
  can_write: true,
  report_message_uuid: '',
  report_status: '',
  result: delivered ? { outcome: 'delivered', summary: '', unresolved_items: null } : null,
});
// 120 tasks, every other one delivered.
const tasks = Array.from({ length: 120 }, (_, index) => task(index + 1, index % 2 === 0));
const bot = { uuid: 'b1' } as Bot;
const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

beforeEach(() => {
  vi.useFakeTimers();
  api.loadBot.mockResolvedValue(bot);
  api.loadBotTasks.mockImplementation((_agent: string, group: BotTaskGroup, offset: number) =>
    Promise.resolve(tasks.filter((entry) => group === 'all' || entry.result !== null).slice(offset, offset + 50)),
  );
});
afterEach(() => {
  vi.useRealTimers();
  vi.resetAllMocks();
});

describe('task receipts under a filter', () => {
  it('keep every task of the pages "all" was opened to, and the filtered rows beyond them', async () => {
    const view = renderHook(({ group }: { group: BotTaskGroup }) => useBotTasks('agt', 'b1', group, null), { initialProps: { group: 'all' } });
    await settle();
    act(() => view.result.current.loadMore());
    await settle();
    act(() => view.result.current.loadMore());
    await settle();
    expect(view.result.current.state.allRows).toHaveLength(120);

    api.loadBotTasks.mockClear();
    view.rerender({ group: 'delivered' });
    await settle();
    expect(view.result.current.state.rows).toHaveLength(50);
    expect(view.result.current.state.allRows).toHaveLength(120);
    const allOffsets = api.loadBotTasks.mock.calls.filter(([, group]) => group === 'all').map(([, , offset]) => offset);
    expect(allOffsets).toEqual([0, 50, 100]);
  });

  it('reach the filtered list\'s own depth when it was opened deeper than "all"', async () => {
    const mixed = Array.from({ length: 200 }, (_, index) => task(index + 1, index < 60 || index >= 140));
    api.loadBotTasks.mockImplementation((_agent: string, group: BotTaskGroup, offset: number) =>
      Promise.resolve(mixed.filter((entry) => group === 'all' || entry.result !== null).slice(offset, offset + 50)),
    );
    const view = renderHook(() => useBotTasks('agt', 'b1', 'delivered', null));
    await settle();
    act(() => view.result.current.loadMore());
    await settle();
    // Two pages of "all" (tasks 1-100) and two delivered pages (1-60, 141-180): 140 tasks known.
    expect(view.result.current.state.allRows.map((row) => row.session_uuid)).toContain('s180');
    expect(view.result.current.state.allRows).toHaveLength(140);
  });
});
