// @vitest-environment jsdom
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';

import { REPORT_FALLBACK_EVENT } from '../../model/report/report-limits';
import { UiReportBlock } from './UiReportBlock';

vi.mock('./ReportRenderer', () => {
  throw new Error('chunk failed to load');
});

afterEach(cleanup);

it('keeps the Markdown and reports "load" once when the report module cannot load', async () => {
  const events: unknown[] = [];
  const listener = (event: Event) => events.push((event as CustomEvent).detail);
  window.addEventListener(REPORT_FALLBACK_EVENT, listener);
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  render(
    <UiReportBlock
      report={{ schema_version: 'vorn-ui-report@1', format: 'openui-lang', library_id: 'vorn-report', library_version: '1', source: 'root = Card([])' }}
      mode="dark"
      fallback={<p>markdown twin</p>}
      sourcesLabel="Sources"
    />,
  );
  await waitFor(() => expect(events).toEqual([{ reason: 'load' }]));
  window.removeEventListener(REPORT_FALLBACK_EVENT, listener);
  expect(screen.getByText('markdown twin')).toBeTruthy();
  expect(warn).toHaveBeenCalledWith('[OpenUIReport] Markdown fallback', 'load');
});
