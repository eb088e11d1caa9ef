import type { ChartSettings } from './drawingType';
import type { ChartPlot } from './chartPlot';
import { isRecord } from './readers';

export interface ChartCell {
  /** Grid column and row (heatmap), or honeycomb centre in cell units (hexgon). */
  x: number;
  y: number;
  value: number;
  label: string;
}

export interface ColourLevel {
  min?: number;
  max?: number;
  color: string;
  auto?: boolean;
}

/** Heatmap cells: one per key and track that has a value. */
export function heatmapCells(plot: ChartPlot): ChartCell[] {
  const cells: ChartCell[] = [];
  plot.tracks.forEach((track, row) => {
    track.values.forEach((value, column) => {
      if (value !== null) cells.push({ x: column, y: row, value, label: track.label });
    });
  });
  return cells;
}

/** Hexgon cells: every value in a honeycomb of ceil(√(2n)) columns, odd rows shifted by half. */
export function hexgonCells(plot: ChartPlot): { cells: ChartCell[]; columns: number; rows: number } {
  const values = plot.tracks.flatMap((track) =>
    track.values.flatMap((value) => (value === null ? [] : [{ value, label: track.label }])),
  );
  const columns = Math.max(1, Math.ceil(Math.sqrt(2 * values.length)));
  const cells = values.map((entry, index) => {
    const row = Math.floor(index / columns);
    return { x: (index % columns) + (row % 2 === 1 ? 0.5 : 0), y: row, value: entry.value, label: entry.label };
  });
  return { cells, columns, rows: Math.ceil(values.length / columns) };
}

function readLevels(value: unknown): ColourLevel[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry) => {
    if (!isRecord(entry) || typeof entry['color'] !== 'string') return [];
    const level: ColourLevel = { color: entry['color'] };
    if (typeof entry['min'] === 'number') level.min = entry['min'];
    if (typeof entry['max'] === 'number') level.max = entry['max'];
    if (entry['auto'] === true || entry['isAuto'] === true) level.auto = true;
    return [level];
  });
}

export function colourLevels(settings: ChartSettings, hexgon: boolean): ColourLevel[] {
  if (hexgon) return readLevels(settings['levelArr']);
  const gradual = settings['gradualColor'];
  return isRecord(gradual) ? readLevels(gradual['levels']) : [];
}

const YL_OR_BR = ['#ffffe5', '#fff7bc', '#fee391', '#fec44f', '#fe9929', '#ec7014', '#cc4c02', '#993404', '#662506'];

function mix(from: number[], to: number[], share: number): string {
  const parts = from.map((start, index) => Math.round(start + ((to[index] ?? start) - start) * share));
  return `rgb(${parts.join(', ')})`;
}

function hexToRgb(hex: string): number[] | undefined {
  const match = /^#([0-9a-f]{6})$/i.exec(hex.trim());
  if (!match) return undefined;
  const value = Number.parseInt(match[1] ?? '0', 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

/** The colour of a cell: its level, else a scale by the value's place between min and max. */
export function cellColour(
  value: number,
  range: { min: number; max: number },
  settings: ChartSettings,
  hexgon: boolean,
  accent: string,
  background: string,
): string {
  const share = range.max > range.min ? (value - range.min) / (range.max - range.min) : 1;
  const levels = colourLevels(settings, hexgon).filter((level) => !level.auto);
  const bounded = levels.find(
    (level) => (level.min === undefined || value >= level.min) && (level.max === undefined || value < level.max),
  );
  if (bounded) return bounded.color;
  if (levels.length > 0) return levels[Math.min(levels.length - 1, Math.floor(share * levels.length))]?.color ?? accent;
  const gradual = settings['gradualColor'];
  if (isRecord(gradual) && gradual['colorKey'] === 'interpolateYlOrBr') {
    const position = share * (YL_OR_BR.length - 1);
    const low = Math.floor(position);
    const from = hexToRgb(YL_OR_BR[low] ?? '#ffffe5') ?? [255, 255, 229];
    const to = hexToRgb(YL_OR_BR[Math.min(low + 1, YL_OR_BR.length - 1)] ?? '#662506') ?? from;
    return mix(from, to, position - low);
  }
  const accentRgb = hexToRgb(accent) ?? [57, 99, 255];
  const backgroundRgb = hexToRgb(background) ?? [255, 255, 255];
  return mix(backgroundRgb, accentRgb, 0.2 + 0.8 * share);
}

/** A y-axis label: the last tag value, cut to 13 characters and "…" when longer than 14. */
export function cellAxisLabel(trackLabel: string): string {
  const lastPair = trackLabel.split(', ').at(-1) ?? trackLabel;
  const value = lastPair.includes('=') ? lastPair.slice(lastPair.indexOf('=') + 1) : lastPair;
  return value.length > 14 ? `${value.slice(0, 13)}…` : value;
}

/** A hex colour with transparency; other colour forms are used as they are. */
export function withAlpha(colour: string, alpha: number): string {
  const rgb = hexToRgb(colour);
  return rgb ? `rgba(${rgb.join(', ')}, ${alpha})` : colour;
}
