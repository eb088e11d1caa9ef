import type { Chart, Plugin } from 'chart.js';

import { cellAxisLabel, cellColour, heatmapCells, hexgonCells, type ChartCell } from '../model/chartCells';
import type { ChartPlot } from '../model/chartPlot';
import type { CanvasTheme } from '../model/chartCanvasConfig';
import type { KnowledgeChart } from '../model/knowledgeChart';

const LEGEND_STEPS = 20;
const LEGEND_HEIGHT = 28;
const MAX_X_LABELS = 6;
const MAX_Y_LABELS = 8;
const Y_LABEL_WIDTH = 96;
const X_LABEL_HEIGHT = 18;

export interface CellsPluginInput {
  chart: KnowledgeChart;
  plot: ChartPlot;
  theme: CanvasTheme;
  keyLabels: readonly string[];
  format: (value: number) => string;
}

function valueRange(cells: readonly ChartCell[]): { min: number; max: number } {
  let min = Number.POSITIVE_INFINITY;
  let max = Number.NEGATIVE_INFINITY;
  for (const cell of cells) {
    min = Math.min(min, cell.value);
    max = Math.max(max, cell.value);
  }
  return cells.length === 0 ? { min: 0, max: 0 } : { min, max };
}

function everyNth(count: number, most: number): number {
  return Math.max(1, Math.ceil(count / most));
}

function hexagon(context: CanvasRenderingContext2D, x: number, y: number, radius: number): void {
  context.beginPath();
  for (let corner = 0; corner < 6; corner += 1) {
    const angle = (Math.PI / 3) * corner + Math.PI / 6;
    const px = x + radius * Math.cos(angle);
    const py = y + radius * Math.sin(angle);
    if (corner === 0) context.moveTo(px, py);
    else context.lineTo(px, py);
  }
  context.closePath();
}

/** Draws heatmap and hexgon cells, their axis labels and the colour legend. */
export function chartCellsPlugin(input: CellsPluginInput): Plugin {
  const { chart, plot, theme } = input;
  const hexgon = chart.type === 'hexgon';
  const legend = chart.settings['showLegend'] !== false;
  return {
    id: 'knowledge-chart-cells',
    afterDraw(instance: Chart) {
      const context = instance.ctx;
      const area = instance.chartArea;
      const grid = hexgon ? hexgonCells(plot) : undefined;
      const cells = grid ? grid.cells : heatmapCells(plot);
      const range = valueRange(cells);
      const colour = (value: number) => cellColour(value, range, chart.settings, hexgon, theme.accent, theme.background);
      const top = area.top;
      const bottom = area.bottom - (legend ? LEGEND_HEIGHT : 0);
      context.save();
      context.font = '11px sans-serif';
      context.fillStyle = theme.text;
      if (grid) {
        const radius = Math.max(
          2,
          Math.min(area.width / ((grid.columns + 0.5) * Math.sqrt(3)), (bottom - top) / (grid.rows * 1.5 + 0.5)),
        );
        const step = radius * Math.sqrt(3);
        for (const cell of cells) {
          hexagon(context, area.left + step / 2 + cell.x * step, top + radius + cell.y * radius * 1.5, radius * 0.95);
          context.fillStyle = colour(cell.value);
          context.fill();
        }
      } else {
        const left = area.left + Y_LABEL_WIDTH;
        const cellBottom = bottom - X_LABEL_HEIGHT;
        const width = (area.right - left) / Math.max(1, plot.keys.length);
        const height = (cellBottom - top) / Math.max(1, plot.tracks.length);
        for (const cell of cells) {
          context.fillStyle = colour(cell.value);
          context.fillRect(left + cell.x * width, top + cell.y * height, Math.max(1, width - 1), Math.max(1, height - 1));
        }
        context.fillStyle = theme.text;
        context.textBaseline = 'middle';
        const yStep = everyNth(plot.tracks.length, MAX_Y_LABELS);
        plot.tracks.forEach((track, row) => {
          if (row % yStep === 0) context.fillText(cellAxisLabel(track.label), area.left, top + (row + 0.5) * height, Y_LABEL_WIDTH - 4);
        });
        context.textBaseline = 'top';
        const xStep = everyNth(plot.keys.length, MAX_X_LABELS);
        input.keyLabels.forEach((label, column) => {
          if (column % xStep === 0) context.fillText(label, left + column * width, cellBottom + 4, width * xStep);
        });
      }
      if (legend && cells.length > 0) {
        const legendTop = area.bottom - LEGEND_HEIGHT + 8;
        const legendWidth = Math.min(240, area.width / 2);
        const start = area.left + (area.width - legendWidth) / 2;
        const stepWidth = legendWidth / LEGEND_STEPS;
        for (let step = 0; step < LEGEND_STEPS; step += 1) {
          const value = range.min + ((range.max - range.min) * step) / (LEGEND_STEPS - 1);
          context.fillStyle = colour(value);
          context.fillRect(start + step * stepWidth, legendTop, stepWidth, 10);
        }
        context.fillStyle = theme.text;
        context.textBaseline = 'middle';
        context.textAlign = 'right';
        context.fillText(input.format(range.min), start - 6, legendTop + 5);
        context.textAlign = 'left';
        context.fillText(input.format(range.max), start + legendWidth + 6, legendTop + 5);
      }
      context.restore();
    },
  };
}
