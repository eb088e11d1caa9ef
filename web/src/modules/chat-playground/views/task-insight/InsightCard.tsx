import { useState, type KeyboardEvent, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';

import type { TaskInsightItem } from '../../../../chat';
import { insightSourceMessage } from '../../model/task-insight/insightTimeline';
import { MarkdownBlock } from '../markdown/MarkdownBlock';
import { INSIGHT_MARKDOWN_SURFACE } from './skipRawHtml';

/** Clicks on links, buttons or the end of a text selection are the reader's, not a jump. */
function isOwnClick(event: MouseEvent<HTMLElement>): boolean {
  const target = event.target as HTMLElement | null;
  if (target?.closest('a, button, input, textarea, summary')) return false;
  const selection = window.getSelection();
  return !(selection && !selection.isCollapsed && selection.toString().trim() !== '');
}

export function InsightCard(props: { item: TaskInsightItem; onFocusMessage: (messageUuid: string) => void }) {
  const { t } = useTranslation('chat');
  const { item, onFocusMessage } = props;
  const [expanded, setExpanded] = useState(true);
  const source = insightSourceMessage(item);
  const label = t(`taskInsight.types.${item.type}`);
  const locate = source
    ? {
        role: 'link' as const,
        tabIndex: 0,
        'aria-label': t('taskInsight.locateInsight', { text: item.text.slice(0, 80) }),
        onClick: (event: MouseEvent<HTMLElement>) => {
          if (isOwnClick(event)) onFocusMessage(source);
        },
        onKeyDown: (event: KeyboardEvent<HTMLElement>) => {
          if (event.key === 'Enter' && event.target === event.currentTarget) onFocusMessage(source);
        },
      }
    : {};
  return (
    <article className="chat-playground-page__task-insight-timeline-copy" data-insight-type={item.type} data-status={item.status} data-locatable={source ? 'true' : undefined} {...locate}>
      <button type="button" className="chat-playground-page__task-insight-card-toggle" aria-expanded={expanded} aria-label={t('taskInsight.toggleCard', { title: label })} onClick={() => setExpanded((open) => !open)}>
        <span className="chat-playground-page__task-insight-type">{label}</span>
        <span className="chat-playground-page__task-insight-status">{t(`taskInsight.statuses.${item.status}`)}</span>
      </button>
      {expanded && <MarkdownBlock className="chat-playground-page__task-insight-text" text={item.text} surface={INSIGHT_MARKDOWN_SURFACE} />}
    </article>
  );
}
