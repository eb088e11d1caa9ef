import { useTranslation } from 'react-i18next';

import { cx } from '../../../../ui';
import type { MentionParticipant } from '../../model/composer/mentionScanner';

export interface SuggestionGroup {
  key: 'mentionSkillsGroup' | 'mentionAgentsGroup' | 'mentionUsersGroup';
  items: MentionParticipant[];
}

/** The "@" and "/" suggestions while a trigger is typed; the input keeps the focus. */
export function MentionSuggestions(props: { id: string; groups: readonly SuggestionGroup[]; activeIndex: number; onChoose: (participant: MentionParticipant) => void }) {
  const { t } = useTranslation('chat');
  const offsets = props.groups.map((_, position) => props.groups.slice(0, position).reduce((sum, group) => sum + group.items.length, 0));
  return (
    <div className="composer-suggestions" id={props.id} role="listbox" aria-label={t('composer.mentionShortcut')}>
      {props.groups.map((group, groupIndex) => (
        <div key={group.key} role="group" aria-label={t(`composer.${group.key}`)}>
          <div className="composer-suggestions__group">{t(`composer.${group.key}`)}</div>
          {group.items.map((participant, itemIndex) => {
            const index = (offsets[groupIndex] ?? 0) + itemIndex;
            const active = index === props.activeIndex;
            return (
              <div
                key={`${group.key}:${participant.id}`}
                id={`${props.id}-${index}`}
                role="option"
                aria-selected={active}
                className={cx('composer-suggestions__item', active && 'composer-suggestions__item--active')}
                // The press must not take the focus from the input.
                onMouseDown={(event) => event.preventDefault()}
                onClick={() => props.onChoose(participant)}
              >
                <span className="composer-suggestions__name">{participant.name}</span>
                {participant.alias && participant.alias !== participant.name ? <span className="composer-suggestions__alias">/{participant.mentionKey}</span> : null}
              </div>
            );
          })}
        </div>
      ))}
    </div>
  );
}
