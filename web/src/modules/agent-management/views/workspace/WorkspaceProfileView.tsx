import { useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, ErrorStateCard, Skeleton, toast } from '../../../../ui';
import { loadAgentDetail, saveAgentProfile } from '../../api';
import type { AgentDetail } from '../../model/agentDraft';
import { agentProfileErrorMessage } from '../../model/agentProfile';
import type { ReadOnlyReason } from '../../model/workspaceState';
import { AgentProfileStep } from '../profile/AgentProfileStep';
import { useAccessSubjects } from '../profile/useAccessSubjects';
import { formValueOf, uploadAvatar, useAgentProfileForm } from '../profile/useAgentProfileForm';
import { AgentRuntimeStatus } from '../runtime/AgentRuntimeStatus';

const AVATAR_TOAST_MS = 3000;

export interface WorkspaceProfileViewProps {
  canDelete: boolean;
  detail: AgentDetail | null;
  detailError: boolean;
  detailLoading: boolean;
  deleting: boolean;
  onRequestDelete: () => void;
  onSaved: (detail: AgentDetail) => void;
  readOnlyReason: ReadOnlyReason;
  status: string;
}

const READ_ONLY_TEXT: Record<Exclude<ReadOnlyReason, null>, string> = {
  permission: 'workspace.profile.permissionNote',
  creating: 'workspace.profile.readOnly.creating',
  unavailable: 'workspace.profile.readOnly.unavailable',
};

export function WorkspaceProfileView(props: WorkspaceProfileViewProps) {
  const { t } = useLocale('agents');
  const { detail, detailError, detailLoading } = props;
  let body;
  if (detailLoading && !detail) body = <Skeleton height={440} />;
  else if (detailError || !detail) body = <ErrorStateCard title={t('workspace.profile.errorTitle')} description={t('workspace.profile.errorDescription')} />;
  // A detail replaced by the page (a save, a reload) starts the form again from it.
  else body = <ProfileEditor key={`${detail.agentUuid}:${detail.updatedAt}`} {...props} detail={detail} />;
  return (
    <section className="agent-workspace-page__config-panel" aria-labelledby="agent-profile-title">
      {body}
    </section>
  );
}

function ProfileEditor({ detail, readOnlyReason, canDelete, deleting, onRequestDelete, onSaved, status }: WorkspaceProfileViewProps & { detail: AgentDetail }) {
  const { t } = useLocale('agents');
  const { t: tCommon } = useLocale('common');
  const profile = useAgentProfileForm(formValueOf(detail));
  const access = useAccessSubjects(detail);
  const [saving, setSaving] = useState(false);
  const editable = readOnlyReason === null;
  const readonlyText = readOnlyReason ? t(READ_ONLY_TEXT[readOnlyReason]) : undefined;

  const canSave = editable && profile.dirty && !saving && profile.form.name.trim() !== '' && profile.withinLimit;
  const save = async () => {
    if (!canSave) return;
    setSaving(true);
    try {
      await saveAgentProfile(detail.agentUuid, profile.form);
      onSaved(await loadAgentDetail(detail.agentUuid));
    } catch (error) {
      toast.error(agentProfileErrorMessage(error, t) ?? tCommon('httpError.toastTitle'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <>
      <header className="agent-workspace-page__panel-header">
        <div>
          <h2 id="agent-profile-title" className="agent-workspace-page__panel-title">
            {t('workspace.profile.title')}
          </h2>
          <p className="agent-workspace-page__panel-description">{t('workspace.profile.description')}</p>
          {readOnlyReason === 'permission' && <p className="agent-workspace-page__panel-note">{t('workspace.profile.permissionNote')}</p>}
        </div>
        {editable && profile.dirty && (
          <div className="agent-workspace-page__panel-actions">
            <span className="agent-workspace-page__unsaved">{t('workspace.profile.unsaved')}</span>
            <Button variant="secondary" size="sm" disabled={saving} onClick={profile.restore}>
              {t('workspace.profile.cancel')}
            </Button>
            <Button size="sm" disabled={!canSave} onClick={() => void save()}>
              {saving ? t('workspace.profile.saving') : t('workspace.profile.save')}
            </Button>
          </div>
        )}
      </header>
      <AgentProfileStep
        mode="edit"
        agentName={profile.form.name}
        onAgentNameChange={profile.setName}
        canEditAgentName
        draft={profile.form.draft}
        setDraft={profile.setDraft}
        notes={profile.form.notes}
        setNotes={profile.setNotes}
        accessSubjectOptions={access.options}
        fixedAccessSubjectOptions={access.creatorOptions}
        accessScopeSearchValue={access.searchValue}
        onAccessScopeSearchChange={access.setSearchValue}
        onAvatarFileUpload={uploadAvatar}
        onAvatarUploadError={() => toast.warning(t('editor.avatarUploadFailedToast'), { duration: AVATAR_TOAST_MS })}
        readonly={!editable}
        readonlyReason={readonlyText}
      />
      {detail.installMode === 'custom' && (
        <AgentRuntimeStatus
          detail={detail}
          status={status}
          hasManagementPermission={readOnlyReason !== 'permission'}
          readOnlyReason={readonlyText ?? null}
          // Automatic upgrades stay changeable for managers whatever the agent's state.
          autoUpdateReadOnlyReason={readOnlyReason === 'permission' ? (readonlyText ?? null) : null}
        />
      )}
      {canDelete && (
        <section className="agent-workspace-page__danger" aria-labelledby="agent-danger-title">
          <div>
            <h3 id="agent-danger-title">{t('workspace.profile.dangerTitle')}</h3>
            <p>{t('workspace.profile.dangerDescription')}</p>
          </div>
          <Button variant="secondary" className="agent-workspace-page__delete" disabled={deleting} onClick={onRequestDelete}>
            {deleting ? t('workspace.profile.deletingAgent') : t('workspace.profile.deleteAgent')}
          </Button>
        </section>
      )}
    </>
  );
}
