import { lazy, Suspense, useCallback, useRef } from 'react';

import { announceReportFallback, type ReportFallbackReason } from '../../model/report/report-limits';
import { FallbackBoundary } from './FallbackBoundary';
import type { ReportViewProps } from './report-types';

// The report module brings the language, the kit and KaTeX: it loads with the first report.
const ReportView = lazy(() => import('./ReportRenderer'));

function defaultFallback(reason: ReportFallbackReason): void {
  announceReportFallback(reason);
  console.warn('[OpenUIReport] Markdown fallback', reason);
}

/**
 * A static report in a message: its Markdown shows while the report module loads and whenever
 * the module cannot load or the view throws; a new source starts afresh.
 */
export function UiReportBlock(props: ReportViewProps) {
  const { report, fallback, onFallback = defaultFallback } = props;
  const reported = useRef<string | null>(null);
  const onLoadError = useCallback(() => {
    if (reported.current === report.source) return;
    reported.current = report.source;
    onFallback('load');
  }, [onFallback, report.source]);
  return (
    <div className="chat-openui-report">
      <FallbackBoundary key={report.source} fallback={fallback} onError={onLoadError}>
        <Suspense fallback={fallback}>
          <ReportView {...props} onFallback={onFallback} />
        </Suspense>
      </FallbackBoundary>
    </div>
  );
}
