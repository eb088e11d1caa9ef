// Browser side of the usage-trend benchmark: the console's whole path (bucketing, palette and
// drawing) against Chart.js alone drawing data sets computed beforehand.
import { BarController, BarElement, Chart, LinearScale, Tooltip } from 'chart.js';

import type { DailyUsage } from '../../web/src/modules/billing/model/overview';
import { mixWithSurface, paletteColor } from '../../web/src/modules/billing/model/palette';
import { buildTrend, type Trend } from '../../web/src/modules/billing/model/trend';

Chart.register(BarController, BarElement, LinearScale, Tooltip);

type Point = { x: number; y: number };

function datasets(trend: Trend) {
  return trend.series.map((series, index) => ({
    label: series.agentUuid,
    data: trend.bucketTimes.map((time, i): Point => ({ x: time, y: series.values[i] ?? 0 })),
    backgroundColor: mixWithSurface(paletteColor(index), '#ffffff'),
    borderColor: paletteColor(index),
    borderWidth: 1,
    borderRadius: 2,
    maxBarThickness: 48,
  }));
}

function draw(canvas: HTMLCanvasElement, trend: Trend, sets: ReturnType<typeof datasets>): void {
  const chart = new Chart<'bar', Point[]>(canvas, {
    type: 'bar',
    data: { datasets: sets },
    options: {
      animation: false,
      responsive: false,
      parsing: false,
      scales: {
        x: { type: 'linear', stacked: true, min: trend.start, max: trend.axisMax, afterBuildTicks: (axis) => void (axis.ticks = trend.ticks.map((value) => ({ value }))) },
        y: { stacked: true, beginAtZero: true, ticks: { maxTicksLimit: 4 } },
      },
      plugins: { tooltip: { enabled: false } },
    },
  });
  chart.destroy();
}

function rows(agents: number, days: number, now: number): DailyUsage[] {
  const out: DailyUsage[] = [];
  const today = Date.UTC(new Date(now).getUTCFullYear(), new Date(now).getUTCMonth(), new Date(now).getUTCDate());
  for (let a = 0; a < agents; a += 1) {
    for (let d = 0; d < days; d += 1) out.push({ agentUuid: `agent-${a}`, dayStartMs: today - d * 86_400_000, credits: ((a * 7 + d * 13) % 50) + 0.5 });
  }
  return out;
}

function time(fn: () => void): number {
  const start = performance.now();
  fn();
  return performance.now() - start;
}

(window as unknown as { runBench: (agents: number, days: number, runs: number) => { full: number[]; chartOnly: number[] } }).runBench = (agents, days, runs) => {
  const canvas = document.createElement('canvas');
  canvas.width = 960;
  canvas.height = 280;
  document.body.append(canvas);
  const now = Date.now();
  const input = rows(agents, days, now);
  const precomputedTrend = buildTrend(input, { now, days, timeZone: 'UTC' });
  const precomputed = datasets(precomputedTrend);
  const full: number[] = [];
  const chartOnly: number[] = [];
  for (let i = 0; i < runs; i += 1) {
    full.push(time(() => {
      const trend = buildTrend(input, { now, days, timeZone: 'UTC' });
      draw(canvas, trend, datasets(trend));
    }));
    chartOnly.push(time(() => draw(canvas, precomputedTrend, precomputed)));
  }
  return { full, chartOnly };
};
