import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { TaskInsightItem } from '../../../../chat';
import { OverflowTooltip } from '../../../../ui';
import { insightRowTime, insightSections, insightSourceMessage } from '../../model/task-insight/insightTimeline';

function Row(props: { item: TaskInsightItem; now: Date; onFocusMessage: (messageUuid: string) => void }) {
  const { t, i18n } = useTranslation('chat');
  const { item } = props;
  const source = insightSourceMessage(item);
  const time = insightRowTime(item.createdAt, props.now, t('taskInsight.yesterday'));
  const full = Number.isFinite(item.createdAt.getTime()) ? item.createdAt.toLocaleString(i18n.language) : '';
  const body = (
    <>
      <OverflowTooltip content={item.text} className="chat-playground-page__task-insight-row-text">
        {item.text}
      </OverflowTooltip>
      <time className="chat-playground-page__task-insight-row-time" dateTime={full ? item.createdAt.toISOString() : undefined} title={full !== time ? full : undefined}>
        {time}
      </time>
    </>
  );
  return (
    <li className="chat-playground-page__task-insight-row" data-status={item.status}>
      {source ? (
        <button type="button" aria-label={t('taskInsight.locateInsight', { text: item.text.slice(0, 80) })} onClick={() => props.onFocusMessage(source)}>
          {body}
        </button>
      ) : (
        <div>{body}</div>
      )}
    </li>
  );
}

/** Findings by type, each type a section that folds away. */
export function InsightList(props: { items: readonly TaskInsightItem[]; onFocusMessage: (messageUuid: string) => void }) {
  const { t } = useTranslation('chat');
  const sections = useMemo(() => insightSections(props.items), [props.items]);
  const [folded, setFolded] = useState<ReadonlySet<string>>(() => new Set());
  const now = new Date();
  return (
    <div className="chat-playground-page__task-insight-list">
      {sections.map((section) => {
        const label = t(`taskInsight.types.${section.type}`);
        const open = !folded.has(section.type);
        return (
          <section key={section.type} className="chat-playground-page__task-insight-section">
            <button
              type="button"
              className="chat-playground-page__task-insight-section-head"
              aria-expanded={open}
              aria-label={t('taskInsight.sections.byType', { label, count: section.items.length })}
              onClick={() =>
                setFolded((current) => {
                  const next = new Set(current);
                  if (open) next.add(section.type);
                  else next.delete(section.type);
                  return next;
                })
              }
            >
              <span>{label}</span>
              <span className="chat-playground-page__task-insight-count">
                {t('taskInsight.sections.countPrefix')}
                {section.items.length}
                {t('taskInsight.sections.countSuffix')}
              </span>
            </button>
            {open && (
              <ul>
                {section.items.map((item) => (
                  <Row key={item.key} item={item} now={now} onFocusMessage={props.onFocusMessage} />
                ))}
              </ul>
            )}
          </section>
        );
      })}
    </div>
  );
}
