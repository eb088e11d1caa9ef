import '@openuidev/react-ui/components.css';
import './report.css';

import { Renderer, type OpenUIError } from '@openuidev/react-lang';
import { useEffect, useId, useMemo, useRef, useState } from 'react';

import { checkReportAdmission } from '../../model/report/check-report-admission';
import type { ReportFallbackReason } from '../../model/report/report-limits';
import { ReportRenderContext, type ReportRenderContextValue } from './report-context';
import { REPORT_RENDER_LIBRARY } from './report-render-library';
import { FallbackBoundary } from './FallbackBoundary';
import type { ReportViewProps } from './report-types';
import { localizeGalleryDialogs, localizeReportControls } from './localize-report-controls';

const SOURCE_URL_ERROR = /^\/sources\/\d+\/url$/;

function isTolerated(error: OpenUIError): boolean {
  return error.severity === 'warning' || (error.code === 'type-mismatch' && error.component === 'Card' && SOURCE_URL_ERROR.test(error.path ?? ''));
}

function AdmittedReport({ report, mode, fallback, sourcesLabel, controlLabel, onFallback, onDisplayed }: ReportViewProps) {
  const viewId = useId();
  const container = useRef<HTMLDivElement>(null);
  const admission = useMemo(() => checkReportAdmission(report.source), [report.source]);
  const [renderFailed, setRenderFailed] = useState(false);
  const signalled = useRef(false);

  const fallBack = (reason: ReportFallbackReason) => {
    if (signalled.current) return;
    signalled.current = true;
    onFallback?.(reason);
  };

  useEffect(() => {
    if (!admission.ok) {
      fallBack(admission.reason);
      return;
    }
    const frame = requestAnimationFrame(() => {
      if (!signalled.current) onDisplayed?.();
    });
    return () => cancelAnimationFrame(frame);
    // Runs once per source: the view is keyed by it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    const root = container.current;
    if (!root || !controlLabel || !admission.ok || renderFailed) return;
    const stopView = localizeReportControls(root, controlLabel);
    const stopGalleries = report.source.includes('ImageGallery') ? localizeGalleryDialogs(controlLabel) : undefined;
    return () => {
      stopView();
      stopGalleries?.();
    };
  }, [controlLabel, admission.ok, renderFailed, report.source]);

  const context = useMemo<ReportRenderContextValue>(
    () => ({ viewId, sourcesLabel, controlLabel, detachedModals: admission.ok ? admission.detachedModals : [] }),
    [viewId, sourcesLabel, controlLabel, admission],
  );

  if (!admission.ok || renderFailed) return <>{fallback}</>;
  const onError = (errors: OpenUIError[]) => {
    if (errors.some((error) => !isTolerated(error))) {
      setRenderFailed(true);
      fallBack('render');
    }
  };
  return (
    <ReportRenderContext.Provider value={context}>
      <div ref={container} className="chat-openui-report__view" data-report-theme={viewId} data-report-mode={mode}>
        <Renderer response={report.source} library={REPORT_RENDER_LIBRARY} isStreaming={false} publishObservability={false} onError={onError} />
      </div>
    </ReportRenderContext.Provider>
  );
}

/** A static report drawn by the kit once it passed admission; any failure shows the Markdown and says why once. */
export default function ReportView(props: ReportViewProps) {
  const reported = useRef(false);
  const onRenderError = () => {
    if (reported.current) return;
    reported.current = true;
    props.onFallback?.('render');
  };
  return (
    <FallbackBoundary key={props.report.source} fallback={props.fallback} onError={onRenderError}>
      <AdmittedReport key={props.report.source} {...props} />
    </FallbackBoundary>
  );
}
