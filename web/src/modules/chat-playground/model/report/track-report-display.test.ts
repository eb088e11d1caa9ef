// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

import { DISPLAYED_REPORTS_KEY, registerReportDisplaySink, trackReportDisplay, type ReportDisplayAction } from './track-report-display';

afterEach(() => {
  registerReportDisplaySink(null);
  sessionStorage.clear();
});

describe('trackReportDisplay', () => {
  it('records nothing while monitoring is off', () => {
    trackReportDisplay('m1', 'displayed');
    expect(sessionStorage.getItem(DISPLAYED_REPORTS_KEY)).toBeNull();
  });

  it('counts each message once per browser session with its outcome', () => {
    const sent: ReportDisplayAction[] = [];
    registerReportDisplaySink((action) => sent.push(action));
    trackReportDisplay('m1', 'displayed');
    trackReportDisplay('m1', 'parse');
    trackReportDisplay('m2', 'time_order');
    trackReportDisplay(undefined, 'displayed');
    expect(sent.map((action) => action.context)).toEqual([
      { report_outcome: 'displayed', report_reason: 'none' },
      { report_outcome: 'fallback', report_reason: 'time_order' },
    ]);
    expect(JSON.parse(sessionStorage.getItem(DISPLAYED_REPORTS_KEY)!)).toEqual(['m1', 'm2']);
  });

  it('keeps the last 1,024 ids and survives a garbled record', () => {
    const sink = vi.fn();
    registerReportDisplaySink(sink);
    sessionStorage.setItem(DISPLAYED_REPORTS_KEY, '{not json');
    for (let i = 0; i < 1_030; i += 1) trackReportDisplay(`m${i}`, 'displayed');
    const kept = JSON.parse(sessionStorage.getItem(DISPLAYED_REPORTS_KEY)!) as string[];
    expect(kept).toHaveLength(1_024);
    expect(kept[0]).toBe('m6');
    trackReportDisplay('m0', 'displayed');
    expect(sink).toHaveBeenCalledTimes(1_031);
  });
});
