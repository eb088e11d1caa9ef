import { useId, type Dispatch, type ReactNode, type SetStateAction } from 'react';

import { useLocale } from '../../../../i18n';
import { HelpIcon, Input, Textarea, Tooltip, cx } from '../../../../ui';
import type { AccessSubjectOption } from '../../model/accessSubjects';
import type { AgentDraft, AgentNotes } from '../../model/agentDraft';
import { AGENT_DESCRIPTION_MAX_CHARS, AGENT_NAME_MAX_CHARS } from '../../model/agentProfile';
import { AccessScopeSelect } from './AccessScopeSelect';
import { AvatarPicker } from './AvatarPicker';
import { BehaviorEditor } from './BehaviorEditor';
import { useAvatarUpload, type AvatarUploader } from './useAvatarUpload';

export interface AgentProfileStepProps {
  agentName: string;
  onAgentNameChange: (name: string) => void;
  canEditAgentName?: boolean;
  isAgentNameDisabled?: boolean;
  mode: 'create' | 'edit';
  draft: AgentDraft;
  setDraft: Dispatch<SetStateAction<AgentDraft>>;
  notes: AgentNotes;
  setNotes: Dispatch<SetStateAction<AgentNotes>>;
  accessSubjectOptions: AccessSubjectOption[];
  fixedAccessSubjectOptions: AccessSubjectOption[];
  accessScopeSearchValue: string;
  onAccessScopeSearchChange: (text: string) => void;
  onAvatarFileUpload?: AvatarUploader;
  onAvatarUploadError?: () => void;
  readonly?: boolean;
  readonlyReason?: string | undefined;
  showBehaviorEditor?: boolean;
  /** Shown above the editor (the unpaid banner of the edit page). */
  notice?: ReactNode;
}

/** The profile editor shared by the wizard, the edit page and the workspace's profile view. */
export function AgentProfileStep({
  agentName,
  onAgentNameChange,
  canEditAgentName = false,
  isAgentNameDisabled = false,
  mode,
  draft,
  setDraft,
  notes,
  setNotes,
  accessSubjectOptions,
  fixedAccessSubjectOptions,
  accessScopeSearchValue,
  onAccessScopeSearchChange,
  onAvatarFileUpload,
  onAvatarUploadError,
  readonly = false,
  readonlyReason,
  showBehaviorEditor = true,
  notice,
}: AgentProfileStepProps) {
  const { t } = useLocale('agents');
  const ids = { name: useId(), access: useId(), description: useId() };
  const avatar = useAvatarUpload(draft, setDraft, onAvatarFileUpload, onAvatarUploadError);
  const nameDisabled = readonly || isAgentNameDisabled || (mode === 'edit' && !canEditAgentName);

  return (
    <div className={cx('agent-step-workspace', `agent-step-workspace--${mode}`)}>
      {notice}
      <div className={cx('agent-profile-step', readonly && 'agent-profile-step--readonly')}>
        <section className="agent-profile-step__hero">
          <AvatarPicker
            draft={draft}
            label={agentName || t('editor.agentName')}
            disabled={readonly}
            readonlyReason={readonlyReason}
            uploading={avatar.uploading}
            onPreset={avatar.choosePreset}
            onFile={(file) => void avatar.choose(file)}
          />
          <div className="agent-profile-step__name">
            <label className="agent-profile-step__label" htmlFor={ids.name}>
              {t('editor.agentName')}
              <span className="agent-profile-step__required" aria-hidden="true">
                *
              </span>
            </label>
            <Input
              id={ids.name}
              value={agentName}
              maxLength={AGENT_NAME_MAX_CHARS}
              required
              disabled={nameDisabled}
              placeholder={t('editor.createNamePlaceholder')}
              onValueChange={onAgentNameChange}
            />
            <span className="agent-profile-step__counter">{t('editor.characterCount', { count: agentName.length, max: AGENT_NAME_MAX_CHARS })}</span>
          </div>
        </section>

        <section className="agent-profile-step__field">
          <div className="agent-profile-step__label-row">
            <span className="pnh-iconfont-Permissions agent-profile-step__icon" aria-hidden="true" />
            <span id={ids.access} className="agent-profile-step__label">
              {t('editor.accessScope')}
            </span>
            <Tooltip content={t('editor.accessScopeHelp')}>
              <HelpIcon tabIndex={0} aria-label={t('editor.accessScopeHelp')} />
            </Tooltip>
          </div>
          <AccessScopeSelect
            labelId={ids.access}
            selected={draft.selectedMembers}
            onChange={(selectedMembers) => setDraft((current) => ({ ...current, selectedMembers }))}
            options={accessSubjectOptions}
            fixedOptions={fixedAccessSubjectOptions}
            searchValue={accessScopeSearchValue}
            onSearchChange={onAccessScopeSearchChange}
            disabled={readonly}
            readonlyReason={readonlyReason}
          />
        </section>

        <section className="agent-profile-step__field">
          <div className="agent-profile-step__label-row">
            <span className="pnh-iconfont-In-Conclusion agent-profile-step__icon" aria-hidden="true" />
            <label className="agent-profile-step__label" htmlFor={ids.description}>
              {t('editor.description')}
            </label>
          </div>
          <Textarea
            id={ids.description}
            rows="auto"
            className="agent-profile-step__description"
            value={draft.description}
            maxLength={AGENT_DESCRIPTION_MAX_CHARS}
            disabled={readonly}
            placeholder={t('editor.descriptionPlaceholder')}
            onChange={(event) => {
              const description = event.target.value;
              setDraft((current) => ({ ...current, description }));
            }}
          />
          <span className="agent-profile-step__counter">
            {t('editor.characterCount', { count: draft.description.length, max: AGENT_DESCRIPTION_MAX_CHARS })}
          </span>
        </section>

        {showBehaviorEditor && <BehaviorEditor notes={notes} onNotesChange={setNotes} disabled={readonly} />}
      </div>
    </div>
  );
}
