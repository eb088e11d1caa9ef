import { createContext, useContext } from 'react';

import type { ReportElement } from '../../model/report/report-values';

export interface ReportRenderContextValue {
  viewId: string;
  sourcesLabel: string;
  detachedModals: readonly ReportElement[];
  controlLabel?: (key: string, count?: number) => string;
}

export const ReportRenderContext = createContext<ReportRenderContextValue>({ viewId: '', sourcesLabel: '', detachedModals: [] });

export function useReportRender(): ReportRenderContextValue {
  return useContext(ReportRenderContext);
}
