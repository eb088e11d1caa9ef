import { Chart, registerables } from 'chart.js';
import { useEffect, useRef } from 'react';

import { useLocale } from '../../../../i18n';
import { chartPalette, useTheme } from '../../../../theme';
import { chartCanvasConfig, seriesColours, type CanvasTheme } from '../model/chartCanvasConfig';
import { formatChartNumber, formatChartTime } from '../model/chartFormat';
import type { ChartPlot } from '../model/chartPlot';
import { rangeShowsTimeOfDay } from '../model/chartTimeRange';
import type { KnowledgeChart } from '../model/knowledgeChart';
import { chartCellsPlugin } from './chartCellsPlugin';

Chart.register(...registerables);

function readTheme(element: HTMLElement): CanvasTheme {
  const style = getComputedStyle(element);
  const read = (name: string, fallback: string) => style.getPropertyValue(name).trim() || fallback;
  return {
    palette: chartPalette,
    border: read('--color-border-default', '#d9d9d9'),
    grid: read('--color-border-subtle', '#eeeeee'),
    text: read('--color-text-secondary', '#666666'),
    accent: read('--color-accent', '#3963ff'),
    background: read('--color-bg-surface', '#ffffff'),
  };
}

function isCssColour(value: string): boolean {
  return typeof CSS !== 'undefined' && typeof CSS.supports === 'function' && CSS.supports('color', value);
}

export interface KnowledgeChartCanvasProps {
  chart: KnowledgeChart;
  plot: ChartPlot;
}

/** Draws a plot with Chart.js; rebuilt when the chart, the plot, the language or the theme changes. */
export function KnowledgeChartCanvas({ chart, plot }: KnowledgeChartCanvasProps) {
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const { locale } = useLocale('agents');
  const { theme: themeName } = useTheme();

  useEffect(() => {
    const canvas = canvasRef.current;
    if (!canvas) return undefined;
    const theme = readTheme(canvas);
    const colours = seriesColours(chart, theme, isCssColour);
    const config = chartCanvasConfig(chart, plot, theme, colours, locale);
    if (chart.type === 'heatmap' || chart.type === 'hexgon') {
      const timeOfDay = rangeShowsTimeOfDay(chart.range);
      const keyLabels = plot.keys.map((key) =>
        typeof key === 'number' && plot.temporal ? formatChartTime(key, timeOfDay, locale) : String(key),
      );
      config.plugins = [
        chartCellsPlugin({ chart, plot, theme, keyLabels, format: (value) => formatChartNumber(value, chart.settings) }),
      ];
    }
    const instance = new Chart(canvas, config);
    return () => instance.destroy();
  }, [chart, plot, locale, themeName]);

  return (
    <div className="workspace-knowledge__canvas">
      <canvas ref={canvasRef} role="img" aria-label={chart.name} />
    </div>
  );
}
