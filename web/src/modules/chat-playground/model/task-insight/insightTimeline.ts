import { mainInsightReference, type TaskInsightItem, type TaskInsightType } from '../../../../chat';

export interface InsightTimelineGroup {
  key: string;
  items: TaskInsightItem[];
  /** The first item's time dates the group. */
  createdAt: Date;
  /** "M/D" when the group starts a calendar day (the first group always does). */
  dateLabel?: string;
}

/** The timeline is windowed from this many items on. */
export const INSIGHT_VIRTUALIZE_FROM = 21;
/** How far past the viewport groups stay drawn, in pixels. */
export const INSIGHT_RANGE_MARGIN = 320;

function minuteOf(date: Date): number {
  const time = date.getTime();
  return Number.isFinite(time) ? Math.floor(time / 60_000) : 0;
}

function dayOf(date: Date): string {
  return `${date.getFullYear()}-${date.getMonth()}-${date.getDate()}`;
}

export function monthDayLabel(date: Date): string {
  return `${date.getMonth() + 1}/${date.getDate()}`;
}

/** Findings of one event in one minute belong together; groups keep the order they first appeared in. */
export function groupInsightTimeline(items: readonly TaskInsightItem[]): InsightTimelineGroup[] {
  const groups = new Map<string, InsightTimelineGroup>();
  for (const item of items) {
    const cut = item.key.indexOf(':');
    const key = `${cut >= 0 ? item.key.slice(0, cut) : item.key}@${minuteOf(item.createdAt)}`;
    const group = groups.get(key);
    if (group) group.items.push(item);
    else groups.set(key, { key, items: [item], createdAt: item.createdAt });
  }
  let previousDay: string | undefined;
  return [...groups.values()].map((group) => {
    const day = dayOf(group.createdAt);
    const starts = day !== previousDay;
    previousDay = day;
    return starts ? { ...group, dateLabel: monthDayLabel(group.createdAt) } : group;
  });
}

/** A group not yet measured is guessed from its card count. */
export function estimateInsightGroupHeight(count: number): number {
  return 128 + 72 * Math.max(0, count - 1);
}

/** First index whose end lies past `offset` (ends ascending). */
function firstEndingAfter(ends: readonly number[], offset: number): number {
  let low = 0;
  let high = ends.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if ((ends[mid] as number) <= offset) low = mid + 1;
    else high = mid;
  }
  return low;
}

/**
 * The groups to draw: those reaching into the viewport widened by the margin on both sides, and
 * two more below so a fast downward scroll does not show a gap.
 */
export function insightRenderRange(starts: readonly number[], ends: readonly number[], scrollTop: number, viewportHeight: number, margin = INSIGHT_RANGE_MARGIN): { start: number; end: number } | undefined {
  const count = Math.min(starts.length, ends.length);
  if (count === 0) return undefined;
  const top = scrollTop - margin;
  const bottom = scrollTop + viewportHeight + margin;
  const start = Math.min(firstEndingAfter(ends, top), count - 1);
  let end = start;
  while (end + 1 < count && (starts[end + 1] as number) < bottom) end += 1;
  return { start, end: Math.min(count - 1, end + 2) };
}

/** Every finding as its type label, a line break and its text, separated by blank lines. */
export function insightsAsText(items: readonly TaskInsightItem[], typeLabel: (type: TaskInsightType) => string): string {
  return items.map((item) => `${typeLabel(item.type)}\n${item.text}`).join('\n\n');
}

/** Types in the order they first appear, each with its findings. */
export function insightSections(items: readonly TaskInsightItem[]): { type: TaskInsightType; items: TaskInsightItem[] }[] {
  const sections = new Map<TaskInsightType, TaskInsightItem[]>();
  for (const item of items) {
    const list = sections.get(item.type);
    if (list) list.push(item);
    else sections.set(item.type, [item]);
  }
  return [...sections].map(([type, list]) => ({ type, items: list }));
}

export function insightSourceMessage(item: TaskInsightItem): string | undefined {
  return mainInsightReference(item)?.messageUuid;
}

/** A list row's time: today's hours and minutes, "yesterday", else month and day. */
export function insightRowTime(date: Date, now: Date, yesterdayLabel: string): string {
  if (!Number.isFinite(date.getTime())) return '';
  if (dayOf(date) === dayOf(now)) return `${String(date.getHours()).padStart(2, '0')}:${String(date.getMinutes()).padStart(2, '0')}`;
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1);
  if (dayOf(date) === dayOf(yesterday)) return yesterdayLabel;
  return monthDayLabel(date);
}
