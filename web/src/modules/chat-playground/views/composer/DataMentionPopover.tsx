import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { cx } from '../../../../ui';
import type { DataMentionItem } from '../../model/composer/mentionScanner';
import { DATA_GROUP_TYPES, type DataGroupState } from './useDataMentionGroups';

const LABEL_KEYS: Record<string, string> = {
  tracing_service: 'dataMentionGroupApm',
  dashboard: 'dataMentionGroupDashboard',
  rum_app: 'dataMentionGroupRum',
  host: 'dataMentionGroupHost',
  container: 'dataMentionGroupContainer',
  runbook: 'dataMentionGroupKnowledgeBase',
};
const FIRST_ITEMS = 10;
const MORE_ITEMS = 20;

/** The "@" popover of workspace data: one group open at a time, or every group while searching. */
export function DataMentionPopover(props: {
  id: string;
  groups: Record<string, DataGroupState>;
  query: string;
  onLoad: (type: string) => void;
  onChoose: (item: DataMentionItem) => void;
}) {
  const { t } = useTranslation('chat');
  const [open, setOpen] = useState<string>(DATA_GROUP_TYPES[0]);
  const [closed, setClosed] = useState<ReadonlySet<string>>(new Set());
  const [shown, setShown] = useState<Record<string, number>>({});
  const query = props.query.toLowerCase();
  return (
    <div className="composer-suggestions composer-suggestions--data" id={props.id} role="listbox" aria-label={t('composer.dataMentionShortcut')}>
      {DATA_GROUP_TYPES.map((type) => {
        const group = props.groups[type] ?? { status: 'idle', items: [] };
        const items = query ? group.items.filter((item) => item.name.toLowerCase().includes(query)) : group.items;
        const isOpen = query ? !closed.has(type) : open === type;
        const limit = shown[type] ?? FIRST_ITEMS;
        const header =
          group.status === 'loading'
            ? t('composer.dataMentionTypeLoading')
            : group.error
              ? t('composer.dataMentionTypeLoadFailed')
              : group.status === 'loaded'
                ? t('composer.dataMentionTypeCount', { count: group.items.length })
                : t('composer.dataMentionTypeClickToLoad');
        return (
          <div key={type} role="group" aria-label={t(`composer.${LABEL_KEYS[type] ?? type}`)}>
            <button
              type="button"
              className="composer-suggestions__group composer-suggestions__group--toggle"
              aria-expanded={isOpen}
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => {
                if (group.status !== 'loaded' || group.error) props.onLoad(type);
                if (query) setClosed((now) => (now.has(type) ? new Set([...now].filter((entry) => entry !== type)) : new Set([...now, type])));
                else setOpen(type);
              }}
            >
              <span>{t(`composer.${LABEL_KEYS[type] ?? type}`)}</span>
              <span className="composer-suggestions__status">{header}</span>
            </button>
            {isOpen &&
              items.slice(0, limit).map((item) => (
                <div
                  key={`${type}:${item.id}`}
                  role="option"
                  aria-selected={false}
                  className={cx('composer-suggestions__item')}
                  onMouseDown={(event) => event.preventDefault()}
                  onClick={() => props.onChoose(item)}
                >
                  <span className="composer-suggestions__name">{item.name}</span>
                </div>
              ))}
            {isOpen && items.length > limit && (
              <button type="button" className="composer-suggestions__more" onMouseDown={(event) => event.preventDefault()} onClick={() => setShown((now) => ({ ...now, [type]: limit + MORE_ITEMS }))}>
                {t('composer.dataMentionLoadMore', { visible: Math.min(limit, items.length), total: items.length })}
              </button>
            )}
          </div>
        );
      })}
    </div>
  );
}
