export const REPORT_LIMITS = {
  sourceBytes: 65_536,
  markdownBytes: 131_072,
  components: 256,
  depth: 24,
  tableRows: 200,
  tableColumns: 20,
  chartPoints: 120,
  chartSeries: 8,
  parseMilliseconds: 100,
} as const;

export type ReportFallbackReason =
  | 'envelope'
  | 'load'
  | 'source_size'
  | 'parse'
  | 'dynamic'
  | 'quota'
  | 'time_order'
  | 'table_rows'
  | 'link'
  | 'timeout'
  | 'render';

export const REPORT_FALLBACK_EVENT = 'vorn:ui-report-fallback';

/** Tells the page (and tests) that a report fell back to its Markdown, and why. */
export function announceReportFallback(reason: ReportFallbackReason): void {
  if (typeof window === 'undefined') return;
  window.dispatchEvent(new CustomEvent(REPORT_FALLBACK_EVENT, { detail: { reason } }));
}
