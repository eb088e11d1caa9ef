import { memo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { TaskInsightItem } from '../../../../chat';
import { copyText, cx, SegmentedTabs, toast } from '../../../../ui';
import { insightsAsText } from '../../model/task-insight/insightTimeline';
import { InsightList } from './InsightList';
import { InsightTimeline } from './InsightTimeline';
import './taskInsight.css';

export interface TaskInsightPanelProps {
  items: readonly TaskInsightItem[];
  isCollapsed: boolean;
  isLoading: boolean;
  hasError: boolean;
  onCollapse: () => void;
  onFocusMessage: (messageUuid: string) => void;
}

/** The agent's findings beside the conversation, by time or by type; each leads back to its message. */
export const TaskInsightPanel = memo(function TaskInsightPanel(props: TaskInsightPanelProps) {
  const { t } = useTranslation('chat');
  const [view, setView] = useState<'timeline' | 'list'>('timeline');
  const scrollRef = useRef<HTMLDivElement | null>(null);
  const { items } = props;
  const copyAll = () => {
    void copyText(insightsAsText(items, (type) => t(`taskInsight.types.${type}`))).then(
      (done) => (done === false ? toast.error(t('taskInsight.copyFailed')) : toast.success(t('taskInsight.copied'))),
      () => toast.error(t('taskInsight.copyFailed')),
    );
  };
  return (
    <aside className={cx('chat-playground-page__task-insight', props.isCollapsed && 'chat-playground-page__task-insight--collapsed')} aria-label={t('taskInsight.title')} aria-hidden={props.isCollapsed || undefined} inert={props.isCollapsed}>
      <div className="chat-playground-page__task-insight-head">
        <h2>{t('taskInsight.title')}</h2>
        <button type="button" className="chat-playground-page__task-insight-action" disabled={items.length === 0} onClick={copyAll}>
          {t('taskInsight.copyAll')}
        </button>
        <button type="button" className="chat-playground-page__task-insight-action" aria-label={t('taskInsight.close')} onClick={props.onCollapse}>
          ×
        </button>
      </div>
      <SegmentedTabs
        className="chat-playground-page__task-insight-tabs"
        ariaLabel={t('taskInsight.title')}
        value={view}
        onValueChange={(key) => setView(key === 'list' ? 'list' : 'timeline')}
        items={[
          { key: 'timeline', label: t('taskInsight.views.timeline') },
          { key: 'list', label: t('taskInsight.views.list') },
        ]}
      />
      <div className="chat-playground-page__task-insight-body" ref={scrollRef}>
        {items.length === 0 ? (
          <p className="chat-playground-page__task-insight-empty" role={props.hasError ? 'alert' : undefined}>
            {t(props.hasError ? 'taskInsight.error' : props.isLoading ? 'taskInsight.loading' : 'taskInsight.empty')}
          </p>
        ) : view === 'timeline' ? (
          <InsightTimeline items={items} scrollRef={scrollRef} onFocusMessage={props.onFocusMessage} />
        ) : (
          <InsightList items={items} onFocusMessage={props.onFocusMessage} />
        )}
      </div>
    </aside>
  );
});
