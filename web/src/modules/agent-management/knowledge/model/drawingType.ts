export const DRAWING_TYPES = [
  'line',
  'bar',
  'pie',
  'doughnut',
  'scatter',
  'bubble',
  'radar',
  'table',
  'singlestat',
  'gauge',
  'heatmap',
  // The dashboards' own spelling.
  'hexgon',
] as const;
export type DrawingType = (typeof DRAWING_TYPES)[number];

export type ChartSettings = Record<string, unknown>;

const SAME_NAME: ReadonlySet<string> = new Set([
  'doughnut',
  'scatter',
  'bubble',
  'radar',
  'table',
  'singlestat',
  'gauge',
  'heatmap',
  'hexgon',
]);

export interface Drawing {
  type: DrawingType;
  /** The settings the drawing implies on top of the block's own. */
  settings: ChartSettings;
}

/** How a block type is drawn; undefined for a type this reader cannot draw. */
export function resolveDrawing(blockType: string, settings: ChartSettings): Drawing | undefined {
  const chartType = settings['chartType'];
  switch (blockType) {
    case 'sequence':
      return { type: chartType === 'bar' || chartType === 'histogram' ? 'bar' : 'line', settings };
    case 'line':
      return { type: 'line', settings };
    case 'bar':
    case 'histogram':
      return { type: 'bar', settings };
    case 'toplist':
      return { type: 'bar', settings: { ...settings, direction: 'horizontal' } };
    case 'pie': {
      const ring = chartType === 'ring' || chartType === 'doughnut' || settings['pieType'] === 'ring';
      return { type: ring ? 'doughnut' : 'pie', settings };
    }
    default:
      return SAME_NAME.has(blockType) ? { type: blockType as DrawingType, settings } : undefined;
  }
}
