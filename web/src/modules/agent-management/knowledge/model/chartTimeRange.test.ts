import { describe, expect, it } from 'vitest';

import { resolveChartTimeRange } from './chartTimeRange';

// Sunday 15 March 2026, 10:30:00.250 local time.
const NOW = new Date(2026, 2, 15, 10, 30, 0, 250);
const now = NOW.getTime();
const local = (...parts: [number, number, number, number?, number?, number?, number?]) => new Date(...parts).getTime();

describe('resolveChartTimeRange', () => {
  it.each([
    ['15m', [now - 900_000, now]],
    ['1.5h', [now - 5_400_000, now]],
    ['2d', [now - 172_800_000, now]],
    ['1w', [now - 604_800_000, now]],
    ['30s', [now - 30_000, now]],
    ['curd', [local(2026, 2, 15), now]],
    ['today', [local(2026, 2, 15), now]],
    ['pred', [local(2026, 2, 14), local(2026, 2, 15) - 1]],
    ['yesterday', [local(2026, 2, 14), local(2026, 2, 15) - 1]],
    ['curw', [local(2026, 2, 9), now]],
    ['prew', [local(2026, 2, 2), local(2026, 2, 9) - 1]],
    ['curM', [local(2026, 2, 1), now]],
    ['preM', [local(2026, 1, 1), local(2026, 2, 1) - 1]],
    ['curQ', [local(2026, 0, 1), now]],
    ['preQ', [local(2025, 9, 1), local(2026, 0, 1) - 1]],
    ['curY', [local(2026, 0, 1), now]],
    ['preY', [local(2025, 0, 1), local(2026, 0, 1) - 1]],
    ['1M', [local(2026, 1, 16, 10, 30, 0, 250), now]],
    ['13M', [local(2025, 1, 16, 10, 30, 0, 250), now]],
  ])('%s', (range, expected) => {
    expect(resolveChartTimeRange(range, NOW)).toEqual(expected);
  });

  it('starts a month range on the day after the shorter month end', () => {
    const endOfMarch = new Date(2026, 2, 31, 8, 0, 0, 0);
    expect(resolveChartTimeRange('1M', endOfMarch)[0]).toBe(local(2026, 2, 1, 8, 0, 0, 0));
  });

  it('moves a Monday week start to the same day', () => {
    const monday = new Date(2026, 2, 9, 12, 0);
    expect(resolveChartTimeRange('curw', monday)[0]).toBe(local(2026, 2, 9));
  });

  it.each(['', '1y', 'last week', '-1h', 'cur', '1.5M', 'preX'])('rejects %j', (range) => {
    expect(() => resolveChartTimeRange(range, NOW)).toThrow(`Unsupported chart time range: ${range}`);
  });
});
