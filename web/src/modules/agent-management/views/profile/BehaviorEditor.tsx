import { useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Tabs, Textarea, cx } from '../../../../ui';
import { AGENT_PROFILE_MAX_CHARS, agentProfileViolations, codePointCount, violationMessage } from '../../model/agentProfile';
import type { AgentNotes } from '../../model/agentDraft';

export interface BehaviorEditorProps {
  notes: AgentNotes;
  onNotesChange: (notes: AgentNotes) => void;
  disabled: boolean;
}

/** The identity and boundaries texts. Typing is never cut at the limit: saving is blocked instead. */
export function BehaviorEditor({ notes, onNotesChange, disabled }: BehaviorEditorProps) {
  const { t } = useLocale('agents');
  const [tab, setTab] = useState<'soul' | 'restriction'>('soul');
  const firstViolation = agentProfileViolations(notes)[0];
  const count = codePointCount(notes[tab]);
  const textarea = (name: 'soul' | 'restriction') => (
    <Textarea
      rows={18}
      value={notes[name]}
      disabled={disabled}
      aria-label={t(`editor.behaviorTabs.${name}`)}
      placeholder={t(`editor.behaviorPlaceholders.${name}`)}
      invalid={codePointCount(notes[name]) > AGENT_PROFILE_MAX_CHARS}
      onChange={(event) => onNotesChange({ ...notes, [name]: event.target.value })}
      className="agent-profile-step__behavior-text"
    />
  );
  return (
    <div className="agent-profile-step__behavior">
      <Tabs
        listLabel={t('editor.behaviorTabsLabel')}
        value={tab}
        onChange={(key) => setTab(key === 'restriction' ? 'restriction' : 'soul')}
        items={[
          { key: 'soul', label: t('editor.behaviorTabs.soul'), content: textarea('soul') },
          { key: 'restriction', label: t('editor.behaviorTabs.restriction'), content: textarea('restriction') },
        ]}
      />
      <div className="agent-profile-step__behavior-footer">
        {firstViolation ? (
          <p role="alert" className="agent-profile-step__violation">
            {violationMessage(firstViolation, t)}
          </p>
        ) : (
          <span />
        )}
        <span className={cx('agent-profile-step__counter', count > AGENT_PROFILE_MAX_CHARS && 'agent-profile-step__counter--invalid')}>
          {t('editor.characterCount', { count, max: AGENT_PROFILE_MAX_CHARS })}
        </span>
      </div>
    </div>
  );
}
