import type { ReportFallbackReason } from './report-limits';

export const DISPLAYED_REPORTS_KEY = 'vorn:openui:displayed-messages';
const REMEMBERED = 1_024;

export type ReportDisplayOutcome = 'displayed' | ReportFallbackReason;

export interface ReportDisplayAction {
  name: 'ui_report_display';
  context: { report_outcome: 'displayed' | 'fallback'; report_reason: string };
}

type Sink = (action: ReportDisplayAction) => void;

let sink: Sink | null = null;

/** Monitoring hands its action sender here when it is configured; without one nothing is recorded. */
export function registerReportDisplaySink(next: Sink | null): void {
  sink = next;
}

function readCounted(storage: Storage): string[] {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(DISPLAYED_REPORTS_KEY) ?? '[]');
    return Array.isArray(parsed) ? parsed.filter((entry): entry is string => typeof entry === 'string').slice(-REMEMBERED) : [];
  } catch {
    return [];
  }
}

/** Counts a message's report once per browser session: shown, or the reason it fell back. */
export function trackReportDisplay(messageId: string | undefined, outcome: ReportDisplayOutcome): void {
  if (!sink || !messageId || typeof sessionStorage === 'undefined') return;
  let counted: string[];
  try {
    counted = readCounted(sessionStorage);
  } catch {
    return;
  }
  if (counted.includes(messageId)) return;
  counted.push(messageId);
  try {
    sessionStorage.setItem(DISPLAYED_REPORTS_KEY, JSON.stringify(counted.slice(-REMEMBERED)));
  } catch {
    // A full or refused storage only means the same report may be counted again.
  }
  sink({
    name: 'ui_report_display',
    context: outcome === 'displayed' ? { report_outcome: 'displayed', report_reason: 'none' } : { report_outcome: 'fallback', report_reason: outcome },
  });
}
