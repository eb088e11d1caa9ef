import { describe, expect, it } from 'vitest';

import { readAgentLabels } from './agentLabels';
import { rankingShares, readUsageOverview } from './overview';
import { mixWithSurface, paletteColor } from './palette';
import { formatZonedDateTime, resolveUsageTimeZone, startOfZonedDay } from './timeZone';
import { buildTrend, DAY_MS, sampleEvenly } from './trend';

describe('resolveUsageTimeZone', () => {
  it.each([
    ['Asia/Shanghai', 'Europe/Berlin', 'Asia/Shanghai'],
    ['Mars/Olympus', 'Europe/Berlin', 'Europe/Berlin'],
    ['', undefined, 'UTC'],
    [42, 'Not/AZone', 'UTC'],
  ])('%j with browser %j → %s', (workspace, browser, expected) => {
    expect(resolveUsageTimeZone(workspace, browser)).toBe(expected);
  });
});

describe('zoned days', () => {
  it.each([
    ['UTC', Date.UTC(2026, 11, 17, 15, 30), Date.UTC(2026, 11, 17)],
    ['Asia/Shanghai', Date.UTC(2026, 11, 17, 18, 0), Date.UTC(2026, 11, 17, 16, 0)],
    ['America/New_York', Date.UTC(2026, 2, 8, 12, 0), Date.UTC(2026, 2, 8, 5, 0)],
  ])('%s: the day of %d begins at %d', (zone, time, expected) => {
    expect(startOfZonedDay(time, zone)).toBe(expected);
  });

  it('writes tooltip times as year-month-day and 24-hour time', () => {
    expect(formatZonedDateTime(Date.UTC(2026, 0, 5, 23, 4, 9), 'Asia/Shanghai')).toBe('2026-01-06 07:04:09');
  });
});

describe('readUsageOverview', () => {
  it('counts numeric texts and drops entries that cannot be drawn', () => {
    const overview = readUsageOverview({
      daily_usage: [
        { agent_uuid: 'a', day_start_ms: 1, credits: '2.5' },
        { agent_uuid: 'a', day_start_ms: Number.NaN, credits: 1 },
        { agent_uuid: 'a', day_start_ms: '3', credits: 1 },
        { agent_uuid: '', day_start_ms: 4, credits: 1 },
        { agent_uuid: 'b', day_start_ms: 5, credits: 'lots' },
        'junk',
      ],
      ranking: [{ agent_uuid: 'a', credits: '1' }, { agent_uuid: 'b', credits: 7 }, { agent_uuid: 'c', credits: null }],
      summary: { yesterday: { credits: '3' }, this_week: { credits: 'x' } },
    });
    expect(overview.dailyUsage).toEqual([{ agentUuid: 'a', dayStartMs: 1, credits: 2.5 }]);
    expect(overview.ranking).toEqual([{ agentUuid: 'b', credits: 7 }, { agentUuid: 'a', credits: 1 }]);
    expect(overview.summary).toEqual({ yesterday: 3, thisWeek: 0, thisMonth: 0 });
  });

  it.each([[null], ['text'], [{ daily_usage: 'x', ranking: {} }]])('reads %j as an empty report', (raw) => {
    expect(readUsageOverview(raw)).toEqual({ dailyUsage: [], ranking: [], summary: { yesterday: 0, thisWeek: 0, thisMonth: 0 } });
  });

  it('gives empty bars when the ranking totals 0', () => {
    expect(rankingShares([{ agentUuid: 'a', credits: 0 }, { agentUuid: 'b', credits: 0 }])).toEqual([0, 0]);
    expect(rankingShares([{ agentUuid: 'a', credits: 3 }, { agentUuid: 'b', credits: 1 }])).toEqual([75, 25]);
  });
});

describe('buildTrend', () => {
  const now = Date.UTC(2026, 11, 17, 10, 0);
  const day = (n: number) => Date.UTC(2026, 11, 17 - n);

  it('puts each point in its day bucket and drops points outside the range', () => {
    const trend = buildTrend(
      [
        { agentUuid: 'b', dayStartMs: day(0), credits: 1 },
        { agentUuid: 'a', dayStartMs: day(6), credits: 2 },
        { agentUuid: 'a', dayStartMs: day(6) + 3_600_000, credits: 3 },
        { agentUuid: 'a', dayStartMs: day(7), credits: 99 },
        { agentUuid: 'a', dayStartMs: now + DAY_MS, credits: 99 },
      ],
      { now, days: 7, timeZone: 'UTC' },
    );
    expect(trend.start).toBe(day(6));
    expect(trend.bucketTimes).toHaveLength(7);
    expect(trend.series).toEqual([
      { agentUuid: 'b', values: [0, 0, 0, 0, 0, 0, 1] },
      { agentUuid: 'a', values: [5, 0, 0, 0, 0, 0, 0] },
    ]);
    expect(trend.axisMax).toBe(now + DAY_MS / 2);
    expect(trend.ticks).toEqual(trend.bucketTimes);
  });

  it('samples at most 8 ticks over 30 days, first and last included', () => {
    const trend = buildTrend([], { now, days: 30, timeZone: 'UTC' });
    expect(trend.ticks).toHaveLength(8);
    expect(trend.ticks[0]).toBe(trend.bucketTimes[0]);
    expect(trend.ticks[7]).toBe(trend.bucketTimes[29]);
    expect(sampleEvenly([1, 2, 3], 8)).toEqual([1, 2, 3]);
  });

  it('extends a single day by half an hour', () => {
    const trend = buildTrend([], { now: day(0) + 60_000, days: 1, timeZone: 'UTC' });
    expect(trend.axisMax).toBe(day(0) + 1_800_000);
  });
});

describe('palette and labels', () => {
  it('mixes a colour with the surface', () => {
    expect(paletteColor(48)).toBe(paletteColor(0));
    expect(mixWithSurface('#000000', '#ffffff')).toBe('rgba(46, 46, 46, 0.86)');
  });

  it('reads agent labels with https custom avatars only', () => {
    expect(
      readAgentLabels({
        data: [
          { agent_uuid: 'a', name: '<img src=x onerror=window.x=1>', icon_config: { type: 'custom', custom: { imageUrl: 'https://cdn.test/a.png' } } },
          { uuid: 'b', name: ' ', icon_config: { type: 'custom', url: 'javascript:alert(1)' } },
          { name: 'no id' },
        ],
        missing_agent_uuids: ['c'],
      }),
    ).toEqual([
      { agentUuid: 'a', name: '<img src=x onerror=window.x=1>', avatarUrl: 'https://cdn.test/a.png' },
      { agentUuid: 'b', name: null, avatarUrl: null },
    ]);
  });
});
