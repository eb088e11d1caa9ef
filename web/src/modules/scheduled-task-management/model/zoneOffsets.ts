import { zoneOffsetAt } from './timeZone';

export const MINUTE_MS = 60_000;
export const DAY_MS = 86_400_000;

/** A stretch of instants [start, end) over which the zone keeps one offset. */
export interface OffsetSpan {
  start: number;
  end: number;
  offset: number;
}

/**
 * Offset spans of one zone, per UTC day and per wall day, computed once and remembered: the
 * calendar asks the same days for every task of the zone.
 */
export class ZoneOffsetTable {
  private readonly utcDays = new Map<number, OffsetSpan[]>();
  private readonly wallDays = new Map<number, OffsetSpan[]>();

  constructor(readonly zone: string) {}

  /** A UTC day splits in two where the offset at its first instant and at its last minute differ. */
  spansOfUtcDay(day: number): OffsetSpan[] {
    let spans = this.utcDays.get(day);
    if (spans) return spans;
    const first = zoneOffsetAt(day, this.zone);
    const last = zoneOffsetAt(day + 1439 * MINUTE_MS, this.zone);
    if (first === last) {
      spans = [{ start: day, end: day + DAY_MS, offset: first }];
    } else {
      // The first minute whose offset is no longer the day's opening one.
      let low = 0;
      let high = 1439;
      while (low < high) {
        const middle = (low + high) >> 1;
        if (zoneOffsetAt(day + middle * MINUTE_MS, this.zone) === first) low = middle + 1;
        else high = middle;
      }
      const change = day + low * MINUTE_MS;
      spans = [
        { start: day, end: change, offset: first },
        { start: change, end: day + DAY_MS, offset: last },
      ];
    }
    this.utcDays.set(day, spans);
    return spans;
  }

  /** The instant ranges whose wall time falls on the wall day (a UTC midnight with the wall date). */
  spansOfWallDay(wallDay: number): OffsetSpan[] {
    let spans = this.wallDays.get(wallDay);
    if (spans) return spans;
    spans = [];
    for (const utcDay of [wallDay - DAY_MS, wallDay, wallDay + DAY_MS]) {
      for (const span of this.spansOfUtcDay(utcDay)) {
        const start = Math.max(span.start, wallDay - span.offset);
        const end = Math.min(span.end, wallDay + DAY_MS - span.offset);
        if (start < end) spans.push({ start, end, offset: span.offset });
      }
    }
    this.wallDays.set(wallDay, spans);
    return spans;
  }

  offsetAt(instant: number): number {
    const day = Math.floor(instant / DAY_MS) * DAY_MS;
    for (const span of this.spansOfUtcDay(day)) {
      if (instant >= span.start && instant < span.end) return span.offset;
    }
    return zoneOffsetAt(instant, this.zone);
  }

  /** The wall day (as its UTC midnight) on which an instant falls. */
  wallDayOf(instant: number): number {
    return Math.floor((instant + this.offsetAt(instant)) / DAY_MS) * DAY_MS;
  }

  /**
   * The instants in [from, to) of the wanted minutes of the passing wall days. First-only keeps
   * one instant of a repeated wall time; a skipped wall time yields none.
   */
  walk(
    from: number,
    to: number,
    dayFilter: (wallDay: number) => boolean,
    minutesOfDay: readonly number[],
    firstOnly: boolean,
  ): number[] {
    const result: number[] = [];
    if (!(from < to) || minutesOfDay.length === 0) return result;
    const lastDay = this.wallDayOf(to - 1);
    for (let wallDay = this.wallDayOf(from); wallDay <= lastDay; wallDay += DAY_MS) {
      if (!dayFilter(wallDay)) continue;
      const spans = this.spansOfWallDay(wallDay);
      const start = result.length;
      for (const minute of minutesOfDay) {
        const wall = wallDay + minute * MINUTE_MS;
        for (const span of spans) {
          const candidate = wall - span.offset;
          if (candidate < span.start || candidate >= span.end) continue;
          if (candidate >= from && candidate < to) result.push(candidate);
          if (firstOnly) break;
        }
      }
      // A repeated hour interleaves its two passes; keep each day's instants in order.
      if (result.length - start > 1) {
        const day = result.splice(start).sort((a, b) => a - b);
        result.push(...day);
      }
    }
    return result;
  }
}

const tables = new Map<string, ZoneOffsetTable>();

/** Tasks of one zone share one table. */
export function zoneOffsetTable(zone: string): ZoneOffsetTable {
  let table = tables.get(zone);
  if (!table) {
    table = new ZoneOffsetTable(zone);
    tables.set(zone, table);
  }
  return table;
}
