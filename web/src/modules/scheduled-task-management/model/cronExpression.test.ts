import { describe, expect, it } from 'vitest';
import {
  buildCronExpression,
  expandCronField,
  normalizeCronExpression,
  parseCronExpression,
  validateCronExpression,
  type CronErrorKind,
} from './cronExpression';

describe('validateCronExpression', () => {
  const rows: [string, CronErrorKind | null][] = [
    ['0 9 * * *', null],
    ['0 */2 * * *', null],
    ['15 9,10 * * *', null],
    ['5/15 * * * *', null], // a number with a step selects only that number: hourly at :05
    ['0 0/1 * * *', null],
    ['0 9 * * 1/9223372036854775807', null],
    ['', 'required'],
    ['   ', 'required'],
    ['0 9 * *', 'fieldCount'],
    ['0 9 * * * *', 'fieldCount'],
    ['*/30 * * * *', 'minimumInterval'],
    ['0,59 9 * * *', 'minimumInterval'],
    ['0 9 * * 7', 'dayOfWeek'],
    ['0 9 * * MON', 'dayOfWeek'],
    ['0 9 * * 1/9223372036854775808', 'dayOfWeek'],
    ['0 9 1-31/0 * *', 'dayOfMonth'],
    ['0 9 0 * *', 'dayOfMonth'],
    ['0 9 ,1 * *', 'dayOfMonth'],
    ['0 9 1//2 * *', 'dayOfMonth'],
    ['0 9 *-5 * *', 'dayOfMonth'],
    ['0 9 1-2-3 * *', 'dayOfMonth'],
    ['5-3 * * * *', 'minute'],
    ['-1 9 * * *', 'minute'],
    ['0 24 * * *', 'hour'],
    ['0 9 * 13 *', 'month'],
    ['0 9 * JAN *', 'month'],
    ['0 9 L * *', 'dayOfMonth'],
  ];
  it.each(rows)('%j → %s', (expression, error) => {
    expect(validateCronExpression(expression)).toEqual({ isValid: error === null, error });
  });

  it('reads a field of thousands of elements', () => {
    const expression = `0 9 ${Array.from({ length: 10_000 }, (_, i) => (i % 31) + 1).join(',')} * *`;
    expect(validateCronExpression(expression).isValid).toBe(true);
    expect(validateCronExpression(`0 9 ${','.repeat(10_000)} * *`).error).toBe('dayOfMonth');
  });
});

describe('expandCronField', () => {
  it.each([
    ['*/15', 0, 59, [0, 15, 30, 45]],
    ['5/15', 0, 59, [5]],
    ['1-10/3', 0, 59, [1, 4, 7, 10]],
    ['3,1,3', 0, 59, [1, 3]],
    ['*/9223372036854775807', 0, 59, [0]],
    ['007', 0, 59, [7]],
    ['x', 0, 59, []],
    ['1-5', 1, 3, []],
  ] as const)('%s in %i-%i', (field, min, max, values) => {
    expect(expandCronField(field, min, max)).toEqual(values);
  });
});

describe('parseCronExpression', () => {
  it.each([
    ['0   9\t *  * *', { expression: '0 9 * * *', scheduleType: 'daily', time: '09:00' }],
    ['30 9 * * 1-5', { scheduleType: 'weekdays', time: '09:30' }],
    ['0 9 1,15 * *', { scheduleType: 'monthly', monthDays: ['1', '15'] }],
    ['0 9 * * 1-3', { scheduleType: 'crontab', time: '09:00', weekdays: [] }],
    ['5 7 * * 1,5', { scheduleType: 'weekly', time: '07:05', weekdays: ['1', '5'] }],
    ['0 * * * *', { scheduleType: 'hourly', time: null }],
    ['0 9 1 1 *', { scheduleType: 'crontab', time: '09:00' }],
    ['0 9,17 * * *', { scheduleType: 'crontab', time: null }],
    ['nonsense', { scheduleType: 'crontab', time: null, weekdays: [], monthDays: [] }],
    ['*/30 * * * *', { scheduleType: 'crontab', time: null }],
  ] as const)('%j', (expression, expected) => {
    expect(parseCronExpression(expression)).toMatchObject(expected);
  });

  it('collapses white space when normalising', () => {
    expect(normalizeCronExpression('  0 \n 9 *   * * ')).toBe('0 9 * * *');
  });
});

describe('buildCronExpression', () => {
  it.each([
    [{ scheduleType: 'weekly', time: '07:05', weekdays: ['1', '5'] }, '5 7 * * 1,5'],
    [{ scheduleType: 'weekly', time: '25:00', weekdays: [1, 5] }, '0 9 * * 1,5'],
    [{ scheduleType: 'weekly', time: '07:05', weekdays: [] }, '5 7 * * 1'],
    [{ scheduleType: 'monthly', time: '08:x', monthDays: ['01', '15', 'x', ' 3 '] }, '0 8 1,15,3 * *'],
    [{ scheduleType: 'weekdays', time: '08:30' }, '30 8 * * 1-5'],
    [{ scheduleType: 'daily', time: null }, '0 9 * * *'],
    [{ scheduleType: 'hourly', time: '08:30' }, '0 * * * *'],
    [{ scheduleType: 'crontab', customExpression: '  1  2 * * * ' }, '1 2 * * *'],
  ] as const)('%j → %s', (input, expected) => {
    expect(buildCronExpression(input)).toBe(expected);
  });
});
