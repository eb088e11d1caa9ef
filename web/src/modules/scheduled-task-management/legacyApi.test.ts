import { afterEach, describe, expect, it } from 'vitest';

import { configureApiMockSwitch, registerApiMocks } from '../../api';
import { resetApiDispatcherForTests } from '../../api/dispatcher';
import { readLegacyScheduledTaskView, scheduledTaskConsoleApi } from './legacyApi';

afterEach(() => {
  resetApiDispatcherForTests();
});

describe('the legacy task record', () => {
  it.each([
    [{ task_uuid: 't-1', name: 'Daily', status: 'enabled', schedule_frequency: 'weekdays', schedule_time: '07:45' }, { taskUuid: 't-1', title: 'Daily', status: 'active', isEnabled: true, schedule: { type: 'cron', expr: '45 07 * * 1-5', timezone: 'Asia/Shanghai' } }],
    [{ task_uuid: 't-2', name: 'Sweep', status: 'disabled', schedule_expr: '@interval:{"unit":"day","every":"x","at_time":"10:00"}' }, { status: 'paused', isEnabled: false, schedule: { type: 'interval', interval: { unit: 'day', every: 1, at_time: '10:00' }, timezone: 'Asia/Shanghai' } }],
    [{ task_uuid: 't-3', name: 'Cron', status: 'active', schedule_expr: '0 */2 * * *', expiration_date: '2026-12-31' }, { expirationAt: '2026-12-31', schedule: { type: 'cron', expr: '0 */2 * * *', timezone: 'Asia/Shanghai' } }],
  ])('reads %o', (record, expected) => {
    expect(readLegacyScheduledTaskView(record)).toMatchObject(expected);
  });

  it('reads nothing without an id', () => {
    expect(readLegacyScheduledTaskView({ name: 'x' })).toBeUndefined();
    expect(readLegacyScheduledTaskView('x')).toBeUndefined();
  });
});

describe('the console under the global mock switch', () => {
  it('lists through the legacy operation and reads its records', async () => {
    const seen: unknown[] = [];
    registerApiMocks({
      fetchScheduledTaskList: (args) => {
        seen.push(args.query);
        return { data: [{ task_uuid: 't-1', name: 'Legacy', status: 'enabled', schedule_expr: '0 9 * * *' }, { bad: true }], pageInfo: { totalCount: 1, pageIndex: 1, pageSize: 10 } };
      },
    });
    configureApiMockSwitch(() => true);
    const page = await scheduledTaskConsoleApi.list({ agentUuid: 'agent-1', page: 1, pageSize: 10, filter: 'active' });
    expect(page.items.map((item) => [item.taskUuid, item.title, item.schedule.expr])).toEqual([['t-1', 'Legacy', '0 9 * * *']]);
    expect(page.total).toBe(1);
    expect(seen[0]).toMatchObject({ page: 1, page_size: 10, agent_uuid: 'agent-1', status: 'active' });
  });
});
