import { describe, expect, it } from 'vitest';

import type { DeliveryTarget } from './delivery';
import { hasFormErrors, validateIntervalFields, validateScheduledTaskForm } from './scheduledTaskFormChecks';
import { createScheduledTaskForm, type ScheduledTaskForm } from './scheduleForm';
import { changeScheduleType, changeVisualChoice, submittedExpression } from './scheduleTypeChange';

const filled = (patch: Partial<ScheduledTaskForm> = {}): ScheduledTaskForm => ({
  ...createScheduledTaskForm(),
  title: 'Report',
  prompt: 'Summarise',
  targetAgentUuid: 'agent-1',
  ...patch,
});
const target = (id: string, withSession = false): DeliveryTarget => ({
  targetType: 'channel_session',
  targetSessionUuid: id,
  targetSession: withSession
    ? { sessionUuid: id, name: id, chatId: '', chatType: 'group', platform: 'slack', channelAccountName: '', channelAccountUuid: '', channelAccountStatus: '', runtimeStatus: '' }
    : null,
});
const targets = (count: number) => Array.from({ length: count }, (_, index) => target(`s-${index}`));
const loaded = (count: number) => ({ loadedSessionIds: new Set(Array.from({ length: count }, (_, index) => `s-${index}`)) });

describe('the form\'s own checks', () => {
  it.each([
    ['a filled form', filled(), {}],
    ['a blank title', filled({ title: '  ' }), { title: 'formErrors.titleRequired' }],
    ['a blank prompt', filled({ prompt: '\n' }), { prompt: 'formErrors.promptRequired' }],
    ['no agent', filled({ targetAgentUuid: '' }), { agent: 'formErrors.agentRequired' }],
    ['an empty visual expression', filled({ scheduleExpr: ' ' }), { schedule: 'formErrors.scheduleTimeRequired' }],
    ['an invalid crontab', filled({ scheduleType: 'crontab', scheduleExpr: '0 24 * * *' }), { cron: 'errors.cronHourInvalid' }],
    ['a crontab under an hour apart', filled({ scheduleType: 'crontab', scheduleExpr: '*/30 * * * *' }), { cron: 'errors.cronMinimumInterval' }],
    ['an empty crontab', filled({ scheduleType: 'crontab', scheduleExpr: '' }), { schedule: 'formErrors.scheduleTimeRequired', cron: 'errors.cronExpressionRequired' }],
    ['a custom schedule without an expression', filled({ scheduleType: 'custom', scheduleExpr: '' }), {}],
  ])('%s', (_name, form, expected) => {
    const errors = validateScheduledTaskForm(form, loaded(0));
    const { interval, ...rest } = errors;
    expect(Object.fromEntries(Object.entries(rest).map(([key, message]) => [key, message?.key]))).toEqual(expected);
    expect(interval).toEqual({});
    expect(hasFormErrors(errors)).toBe(Object.keys(expected).length > 0);
  });

  it.each([
    [20, 20, undefined],
    [21, 21, 'delivery.maxTargets'],
    [2, 1, 'delivery.unavailableRequired'],
  ])('%i targets with %i loaded: %s', (count, loadedCount, expected) => {
    const errors = validateScheduledTaskForm(filled({ deliveryEnabled: true, deliveryTargets: targets(count) }), loaded(loadedCount));
    expect(errors.delivery?.key).toBe(expected);
  });

  it('keeps a target outside the loaded list while it still carries its session', () => {
    const form = filled({ deliveryEnabled: true, deliveryTargets: [target('elsewhere', true)] });
    expect(validateScheduledTaskForm(form, loaded(0)).delivery).toBeUndefined();
  });
});

describe('interval fields', () => {
  it.each([
    [{ intervalUnit: 'hour', intervalEvery: 1, intervalAtMinute: 0 }, {}],
    [{ intervalUnit: 'hour', intervalEvery: '0', intervalAtMinute: 60 }, { every: 'errors.intervalEveryInvalid', minute: 'errors.intervalMinuteInvalid' }],
    [{ intervalUnit: 'hour', intervalEvery: '1.5', intervalAtMinute: 5 }, { every: 'errors.intervalEveryInvalid' }],
    [{ intervalUnit: 'year', intervalEvery: 9000, intervalAtTime: '09:00', intervalAtMonth: 2, intervalAtDay: 29 }, { every: 'errors.intervalEveryInvalid' }],
    [{ intervalUnit: 'year', intervalEvery: 1, intervalAtTime: '09:00', intervalAtMonth: 2, intervalAtDay: 30 }, { date: 'errors.intervalDateInvalid' }],
    [{ intervalUnit: 'year', intervalEvery: 1, intervalAtTime: '09:00', intervalAtMonth: 4, intervalAtDay: 30 }, {}],
    [{ intervalUnit: 'month', intervalEvery: 1, intervalAtTime: '24:00', intervalAtDay: 31 }, { time: 'errors.intervalTimeInvalid' }],
    [{ intervalUnit: 'week', intervalEvery: 2, intervalAtTime: '07:30', intervalAtWeekday: 7 }, { weekday: 'errors.intervalWeekdayInvalid' }],
  ])('%o', (fields, expected) => {
    const errors = validateIntervalFields(fields);
    expect(Object.fromEntries(Object.entries(errors).map(([key, message]) => [key, message?.key]))).toEqual(expected);
  });

  it('names the unit maximum in the every error', () => {
    expect(validateIntervalFields({ intervalUnit: 'month', intervalEvery: 108_000 }).every).toEqual({
      key: 'errors.intervalEveryInvalid',
      values: { maximum: 107_999 },
    });
  });
});

describe('changing the schedule type', () => {
  const start = (patch: Partial<ScheduledTaskForm>) => ({ form: filled(patch), rememberedCron: '' });

  it.each([
    ['daily to weekly keeps the time', start({ scheduleType: 'daily', scheduleExpr: '30 7 * * *' }), 'weekly', '30 7 * * 1'],
    ['weekly to monthly keeps the time, day 1', start({ scheduleType: 'weekly', scheduleExpr: '0 8 * * 2,4' }), 'monthly', '0 8 1 * *'],
    ['monthly to weekdays', start({ scheduleType: 'monthly', scheduleExpr: '15 6 3,9 * *' }), 'weekdays', '15 6 * * 1-5'],
    ['custom to daily uses the defaults', start({ scheduleType: 'custom', scheduleExpr: '' }), 'daily', '0 9 * * *'],
    ['daily to crontab takes the current expression', start({ scheduleType: 'daily', scheduleExpr: '0 10 * * *' }), 'crontab', '0 10 * * *'],
    ['daily to hourly', start({ scheduleType: 'daily', scheduleExpr: '0 10 * * *' }), 'hourly', '0 * * * *'],
  ] as const)('%s', (_name, draft, next, expression) => {
    expect(changeScheduleType(draft, next).form.scheduleExpr).toBe(expression);
  });

  it('remembers a crontab expression across a visit to another type', () => {
    const crontab = start({ scheduleType: 'crontab', scheduleExpr: '5 */3 * * *' });
    const daily = changeScheduleType(crontab, 'daily');
    expect(daily.form.scheduleExpr).toBe('0 9 * * *');
    const custom = changeScheduleType(daily, 'custom');
    expect(custom.form).toMatchObject({ scheduleExpr: '', intervalUnit: 'hour', intervalEvery: 1, intervalAtMinute: 0 });
    expect(changeScheduleType(custom, 'crontab').form.scheduleExpr).toBe('5 */3 * * *');
  });

  it('rebuilds the expression from a new choice and submits it normalised', () => {
    const weekly = filled({ scheduleType: 'weekly', scheduleExpr: '0 9 * * 1' });
    expect(changeVisualChoice(weekly, { weekdays: [] }).scheduleExpr).toBe('0 9 * * 1');
    expect(changeVisualChoice(weekly, { weekdays: ['1', '5'], time: '18:00' }).scheduleExpr).toBe('0 18 * * 1,5');
    expect(submittedExpression(filled({ scheduleType: 'crontab', scheduleExpr: '  0  9 * * * ' }))).toBe('0 9 * * *');
    expect(submittedExpression(filled({ scheduleType: 'custom', scheduleExpr: '0 9 * * *' }))).toBe('');
  });
});
