// The usage report as the console reads it. Credits may arrive as numbers or numeric texts;
// anything else drops the entry rather than drawing a wrong value.
import { z } from 'zod';

export type UsageRange = '7d' | '14d' | '30d';
export const USAGE_RANGES: readonly UsageRange[] = ['7d', '14d', '30d'];
export const RANGE_DAYS: Record<UsageRange, number> = { '7d': 7, '14d': 14, '30d': 30 };

export interface DailyUsage {
  agentUuid: string;
  dayStartMs: number;
  credits: number;
}

export interface RankingEntry {
  agentUuid: string;
  credits: number;
}

export interface UsageOverview {
  dailyUsage: DailyUsage[];
  ranking: RankingEntry[];
  summary: { yesterday: number; thisWeek: number; thisMonth: number };
}

const MAX_ROWS = 20_000;

export function creditsOf(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' && value.trim() !== '') {
    const number = Number(value);
    return Number.isFinite(number) ? number : null;
  }
  return null;
}

const loose = z.unknown();
const overviewSchema = z
  .object({ daily_usage: z.array(loose).max(MAX_ROWS).catch([]), ranking: z.array(loose).max(MAX_ROWS).catch([]), summary: z.record(z.string(), loose).catch({}) })
  .partial()
  .catch({});

function agentOf(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : null;
}

function field(row: unknown, key: string): unknown {
  return row !== null && typeof row === 'object' ? (row as Record<string, unknown>)[key] : undefined;
}

export function readUsageOverview(raw: unknown): UsageOverview {
  const parsed = overviewSchema.parse(raw);
  const dailyUsage: DailyUsage[] = [];
  for (const row of parsed.daily_usage ?? []) {
    const agentUuid = agentOf(field(row, 'agent_uuid'));
    const day = field(row, 'day_start_ms');
    const credits = creditsOf(field(row, 'credits'));
    if (!agentUuid || typeof day !== 'number' || !Number.isFinite(day) || credits === null) continue;
    dailyUsage.push({ agentUuid, dayStartMs: day, credits });
  }
  const ranking: RankingEntry[] = [];
  for (const row of parsed.ranking ?? []) {
    const agentUuid = agentOf(field(row, 'agent_uuid'));
    const credits = creditsOf(field(row, 'credits'));
    if (agentUuid && credits !== null) ranking.push({ agentUuid, credits });
  }
  ranking.sort((a, b) => b.credits - a.credits);
  const summary = parsed.summary ?? {};
  const figure = (key: string) => creditsOf(field(summary[key], 'credits')) ?? 0;
  return { dailyUsage, ranking, summary: { yesterday: figure('yesterday'), thisWeek: figure('this_week'), thisMonth: figure('this_month') } };
}

/** Bar lengths in percent of the ranking's total, clamped; all 0 when the total is 0. */
export function rankingShares(ranking: RankingEntry[]): number[] {
  const total = ranking.reduce((sum, entry) => sum + entry.credits, 0);
  return ranking.map((entry) => (total > 0 ? Math.min(100, Math.max(0, (entry.credits / total) * 100)) : 0));
}
