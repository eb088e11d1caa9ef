import { useEffect, useRef } from 'react';

import { useLocale } from '../../../i18n';
import { cx, Glyph, LoadingSpinner } from '../../../ui';
import type { PromptMenuRow } from '../model/promptMenuRows';

const GROUP_ICONS: Readonly<Record<string, string>> = {
  tracing_service: 'APM',
  dashboard: 'Insight',
  rum_app: 'RUM',
  host: 'host',
  container: 'container',
  runbook: 'Knowledge-Book',
};
// The composer's texts where the chat namespace has them, the console's own otherwise.
const GROUP_TEXTS: Readonly<Record<string, [string, string]>> = {
  tracing_service: ['chat:dataMentionGroupApm', 'promptInput.menu.groupApm'],
  dashboard: ['chat:dataMentionGroupDashboard', 'promptInput.menu.groupDashboard'],
  rum_app: ['chat:dataMentionGroupRum', 'promptInput.menu.groupRum'],
  host: ['chat:dataMentionGroupHost', 'promptInput.menu.groupHost'],
  container: ['chat:dataMentionGroupContainer', 'promptInput.menu.groupContainer'],
  runbook: ['chat:dataMentionGroupKnowledgeBase', 'promptInput.menu.groupKnowledgeBase'],
};

export interface MenuPlacement {
  left: number;
  top: number;
  width: number;
  maxHeight: number;
}

interface PromptMentionMenuProps {
  id: string;
  trigger: '/' | '@';
  status: 'loading' | 'error' | 'ready';
  rows: PromptMenuRow[];
  activeIndex: number;
  placement: MenuPlacement;
  onActivate: (row: PromptMenuRow) => void;
  onHover: (index: number) => void;
}

export const menuRowId = (menuId: string, index: number) => `${menuId}-row-${index}`;

export function PromptMentionMenu({ id, trigger, status, rows, activeIndex, placement, onActivate, onHover }: PromptMentionMenuProps) {
  const { t } = useLocale(['scheduled-task-management', 'chat']);
  const list = useRef<HTMLDivElement>(null);
  useEffect(() => {
    list.current?.querySelector(`#${CSS.escape(menuRowId(id, activeIndex))}`)?.scrollIntoView({ block: 'nearest' });
  }, [id, activeIndex]);

  const heading = trigger === '/' ? t(['chat:mentionSkillsGroup', 'promptInput.menu.skills']) : t(['chat:dataMentionTitle', 'promptInput.menu.dataTitle']);
  let body;
  if (status === 'loading') {
    body = (
      <div className="scheduled-prompt-input__menu-state">
        <LoadingSpinner size="sm" /> {t(['chat:dataMentionTypeLoading', 'promptInput.menu.loading'])}
      </div>
    );
  } else if (status === 'error') {
    body = <div className="scheduled-prompt-input__menu-state" role="alert">{t(['chat:dataMentionError', 'promptInput.menu.error'])}</div>;
  } else if (rows.length === 0) {
    body = <div className="scheduled-prompt-input__menu-state">{t(['chat:dataMentionEmpty', 'promptInput.menu.empty'])}</div>;
  } else {
    body = rows.map((row, index) => {
      const active = index === activeIndex;
      const common = {
        id: menuRowId(id, index),
        role: 'option' as const,
        'aria-selected': active,
        className: cx('scheduled-prompt-input__row', `scheduled-prompt-input__row--${row.kind}`, active && 'scheduled-prompt-input__row--active'),
        onMouseDown: (event: { preventDefault: () => void }) => event.preventDefault(),
        onMouseEnter: () => onHover(index),
        onClick: () => onActivate(row),
      };
      if (row.kind === 'group') {
        const [chatKey, ownKey] = GROUP_TEXTS[row.type] ?? ['', row.type];
        return (
          <div key={`g:${row.type}`} {...common} aria-expanded={row.open}>
            <Glyph name={GROUP_ICONS[row.type] ?? 'More'} />
            <span className="scheduled-prompt-input__row-name">{t([chatKey, ownKey])}</span>
            <span className="scheduled-prompt-input__row-count">{t(['chat:dataMentionTypeCount', 'promptInput.menu.typeCount'], { count: row.count })}</span>
          </div>
        );
      }
      if (row.kind === 'more') {
        return (
          <div key={`m:${row.type}`} {...common}>
            {t(['chat:dataMentionLoadMore', 'promptInput.menu.loadMore'], { visible: row.visible, total: row.total })}
          </div>
        );
      }
      const candidate = row.candidate;
      return (
        <div key={`i:${row.type}:${candidate.id}`} {...common}>
          <Glyph name={candidate.kind === 'skill' ? 'Skill' : (GROUP_ICONS[row.type] ?? 'More')} />
          <span className="scheduled-prompt-input__row-name">{candidate.name}</span>
          {candidate.kind === 'skill' && candidate.skillName !== candidate.name && (
            <span className="scheduled-prompt-input__row-detail">{candidate.skillName}</span>
          )}
        </div>
      );
    });
  }
  return (
    <div
      className="scheduled-prompt-input__menu"
      style={{ left: placement.left, top: placement.top, width: placement.width, maxHeight: placement.maxHeight }}
    >
      <div className="scheduled-prompt-input__menu-title">{heading}</div>
      <div id={id} role="listbox" aria-label={heading} className="scheduled-prompt-input__menu-list" ref={list}>
        {body}
      </div>
    </div>
  );
}
