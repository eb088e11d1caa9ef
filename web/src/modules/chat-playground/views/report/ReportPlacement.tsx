import { memo, useCallback, useEffect, useMemo, useRef } from 'react';

import type { ContentDocument, OpenUiReportNode } from '../../../../chat';
import { useTranslation } from '../../../../i18n';
import { useTheme } from '../../../../theme';
import { announceReportFallback, type ReportFallbackReason } from '../../model/report/report-limits';
import { trackReportDisplay } from '../../model/report/track-report-display';
import { ContentDocumentView } from '../document/ContentDocumentView';
import { UiReportBlock } from './UiReportBlock';

/** A message that is only a report: the report wrapper with the chat's own signals and its Markdown as fallback. */
export const ReportPlacement = memo(function ReportPlacement({ node, messageId }: { node: OpenUiReportNode; messageId?: string }) {
  const { t } = useTranslation('chat');
  const { theme } = useTheme();
  const fallbackDocument = useMemo<ContentDocument>(() => ({ type: 'doc', nodes: [{ type: 'markdown', text: node.markdown }] }), [node.markdown]);
  const onDisplayed = useCallback(() => trackReportDisplay(messageId, 'displayed'), [messageId]);
  const onFallback = useCallback(
    (reason: ReportFallbackReason) => {
      announceReportFallback(reason);
      trackReportDisplay(messageId, reason);
    },
    [messageId],
  );
  const controlLabel = useCallback((key: string, count?: number) => t(`uiReportControls.${key}`, { count }), [t]);
  return (
    <UiReportBlock
      report={node.report}
      mode={theme}
      fallback={<ContentDocumentView document={fallbackDocument} />}
      sourcesLabel={t('uiReportSources')}
      controlLabel={controlLabel}
      onDisplayed={onDisplayed}
      onFallback={onFallback}
    />
  );
});

/** A refused report envelope is announced once, after the message first shows. */
export function RejectedReportSignal({ messageId }: { messageId?: string }) {
  const announced = useRef(false);
  useEffect(() => {
    if (announced.current) return;
    announced.current = true;
    announceReportFallback('envelope');
    trackReportDisplay(messageId, 'envelope');
  }, [messageId]);
  return null;
}
