import { BarController, BarElement, Chart, LinearScale, Tooltip, type ChartConfiguration, type Plugin, type TooltipModel } from 'chart.js';
import { useEffect, useRef } from 'react';

import { paletteColor, mixWithSurface } from '../model/palette';
import { formatZonedDateTime } from '../model/timeZone';
import { tickLabel, type Trend } from '../model/trend';

// Only what stacked bars on a linear millisecond axis need; no date adapter.
Chart.register(BarController, BarElement, LinearScale, Tooltip);

export interface TrendChartProps {
  trend: Trend;
  labelOf: (agentUuid: string) => string;
  timeZone: string;
  locale: string;
  theme: string;
  pointSuffix: string;
  summary: string;
}

type Point = { x: number; y: number };

const guideLine: Plugin<'bar'> = {
  id: 'usageGuideLine',
  afterDatasetsDraw(chart) {
    const active = chart.tooltip?.getActiveElements() ?? [];
    const first = active[0];
    if (!first) return;
    const { ctx, chartArea } = chart;
    ctx.save();
    ctx.strokeStyle = getComputedStyle(chart.canvas).getPropertyValue('--color-border-strong') || '#999';
    ctx.lineWidth = 1;
    ctx.setLineDash([4, 4]);
    ctx.beginPath();
    ctx.moveTo(first.element.x, chartArea.top);
    ctx.lineTo(first.element.x, chartArea.bottom);
    ctx.stroke();
    ctx.restore();
  },
};

/** The tooltip element: built from text nodes only, so no label can become markup. */
function renderTooltip(element: HTMLElement, model: TooltipModel<'bar'>, title: string, lines: string[], pointerX: number, pointerY: number) {
  element.replaceChildren();
  if (model.opacity === 0 || lines.length === 0) {
    element.style.opacity = '0';
    return;
  }
  const heading = document.createElement('div');
  heading.className = 'usage-tooltip__title';
  heading.textContent = title;
  element.append(heading);
  for (const line of lines) {
    const row = document.createElement('div');
    row.className = 'usage-tooltip__row';
    row.textContent = line;
    element.append(row);
  }
  element.style.opacity = '1';
  const leftSide = pointerX > window.innerWidth * 0.62;
  element.style.top = `${pointerY + 12}px`;
  element.style.left = leftSide ? `${pointerX - element.offsetWidth - 12}px` : `${pointerX + 12}px`;
}

export function TrendChart({ trend, labelOf, timeZone, locale, theme, pointSuffix, summary }: TrendChartProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return;
    const styles = getComputedStyle(document.documentElement);
    const surface = styles.getPropertyValue('--color-bg-surface').trim() || '#ffffff';
    const text = styles.getPropertyValue('--color-text-secondary').trim() || '#666666';
    const grid = styles.getPropertyValue('--color-separator-subtle').trim() || '#eeeeee';
    const tooltip = document.createElement('div');
    tooltip.className = 'usage-tooltip';
    tooltip.setAttribute('role', 'presentation');
    document.body.append(tooltip);
    let pointer = { x: 0, y: 0 };
    const onMove = (event: PointerEvent) => (pointer = { x: event.clientX, y: event.clientY });
    canvas.addEventListener('pointermove', onMove);

    const config: ChartConfiguration<'bar', Point[]> = {
      type: 'bar',
      data: {
        datasets: trend.series.map((series, index) => ({
          label: labelOf(series.agentUuid),
          data: trend.bucketTimes.map((time, i) => ({ x: time, y: series.values[i] ?? 0 })),
          backgroundColor: mixWithSurface(paletteColor(index), surface),
          borderColor: paletteColor(index),
          borderWidth: 1,
          borderRadius: 2,
          maxBarThickness: 48,
        })),
      },
      options: {
        animation: false,
        responsive: true,
        maintainAspectRatio: false,
        parsing: false,
        interaction: { mode: 'index', intersect: false, axis: 'x' },
        scales: {
          x: {
            type: 'linear',
            stacked: true,
            offset: true,
            min: trend.start,
            max: trend.axisMax,
            grid: { display: false },
            afterBuildTicks: (axis) => {
              axis.ticks = trend.ticks.map((value) => ({ value }));
            },
            ticks: { color: text, autoSkip: false, maxRotation: 0, callback: (value) => tickLabel(Number(value), timeZone, locale) },
          },
          y: { stacked: true, beginAtZero: true, grid: { color: grid }, ticks: { color: text, maxTicksLimit: 4 } },
        },
        plugins: {
          tooltip: {
            enabled: false,
            external: ({ tooltip: model }) => {
              const first = model.dataPoints?.[0];
              const title = first ? formatZonedDateTime((first.raw as Point).x, timeZone) : '';
              const lines = (model.dataPoints ?? [])
                .filter((point) => (point.raw as Point).y !== 0)
                .map((point) => `${point.dataset.label ?? ''}: ${(point.raw as Point).y}${pointSuffix}`);
              renderTooltip(tooltip, model, title, lines, pointer.x, pointer.y);
            },
          },
        },
      },
      plugins: [guideLine],
    };
    const chart = new Chart(canvas, config);
    return () => {
      chart.destroy();
      canvas.removeEventListener('pointermove', onMove);
      tooltip.remove();
    };
  }, [trend, labelOf, timeZone, locale, theme, pointSuffix]);

  return (
    <div className="usage-trend__canvas-box">
      <canvas ref={canvasRef} role="img" aria-label={summary} />
    </div>
  );
}
