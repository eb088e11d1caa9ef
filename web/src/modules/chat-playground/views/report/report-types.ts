import type { ReactNode } from 'react';

import type { UiReportEnvelope } from '../../../../chat';
import type { ReportFallbackReason } from '../../model/report/report-limits';

export interface ReportViewProps {
  report: UiReportEnvelope;
  mode: 'light' | 'dark';
  fallback: ReactNode;
  sourcesLabel: string;
  controlLabel?: (key: string, count?: number) => string;
  onFallback?: (reason: ReportFallbackReason) => void;
  onDisplayed?: () => void;
}
