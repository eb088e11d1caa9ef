import { useMemo, useState } from 'react';
import { Link, useNavigate, useParams } from 'react-router';

import { useLocale } from '../../../../i18n';
import { usePageAccessGuard } from '../../../../permissions/usePageAccessGuard';
import { usePermissions } from '../../../../permissions/usePermissions';
import { Button, ErrorStateCard, Skeleton, toast } from '../../../../ui';
import { loadAgentDetail, saveAgentProfile } from '../../api';
import type { AgentDetail } from '../../model/agentDraft';
import { agentProfileErrorMessage } from '../../model/agentProfile';
import { BackChevronIcon } from '../BackChevronIcon';
import { AgentProfileStep } from '../profile/AgentProfileStep';
import { useAccessSubjects } from '../profile/useAccessSubjects';
import { emptyProfileForm, formValueOf, uploadAvatar, useAgentProfileForm } from '../profile/useAgentProfileForm';
import { useKeyedRequest } from '../useKeyedRequest';
import { usePageShell } from '../usePageShell';
import { UnpaidBanner } from './UnpaidBanner';
import '../agentManagement.css';

const SHELL = { contentClassName: 'agent-management-page__content' };
const AVATAR_TOAST_MS = 3000;

export function AgentEditPage() {
  const { t } = useLocale('agents');
  const { t: tCommon } = useLocale('common');
  const navigate = useNavigate();
  const { agentId = '' } = useParams();
  const canManage = usePermissions().canManageAgent();
  const guard = usePageAccessGuard({ allowed: canManage, mode: 'redirect', redirectTo: '/agents' });

  const [reload, setReload] = useState(0);
  const [saving, setSaving] = useState(false);
  const profile = useAgentProfileForm(
    emptyProfileForm({ soul: t('editor.agents.create.panels.soul'), restriction: t('editor.agents.create.panels.restriction') }),
  );
  const { reset } = profile;
  const agentUuid = agentId.trim();
  const request = useKeyedRequest(guard.denied ? null : `${agentUuid}\n${reload}`, async () => {
    if (!agentUuid) throw new Error('no agent id');
    const next = await loadAgentDetail(agentUuid);
    reset(formValueOf(next));
    return next;
  });
  const detail: AgentDetail | null = request.value ?? null;
  const { loading, failed } = request;
  const access = useAccessSubjects(detail);

  const canSave = !loading && !failed && !saving && detail !== null && profile.withinLimit;
  const save = async () => {
    if (!canSave) return;
    setSaving(true);
    try {
      await saveAgentProfile(detail.agentUuid, profile.form);
      void navigate('/agents');
    } catch (error) {
      toast.error(agentProfileErrorMessage(error, t) ?? tCommon('httpError.toastTitle'));
    } finally {
      setSaving(false);
    }
  };

  const topbar = useMemo(
    () => ({
      className: 'agent-management-page__topbar agent-edit-page__topbar',
      left: (
        <div className="agent-edit-page__topbar-left">
          <Button asChild variant="ghost" size="sm" iconOnly>
            <Link to="/agents" aria-label={t('editPage.backToList')}>
              <BackChevronIcon />
            </Link>
          </Button>
          <h1 className="agent-edit-page__title">{t('editor.editTitle')}</h1>
        </div>
      ),
      right: canManage ? (
        <Button size="sm" disabled={!canSave} onClick={() => void save()}>
          {saving ? t('editPage.saving') : t('editPage.save')}
        </Button>
      ) : null,
    }),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [canManage, canSave, saving, t, profile.form],
  );
  usePageShell(SHELL, guard.shouldRender && !guard.denied ? topbar : null);
  if (guard.denied || !guard.shouldRender) return null;

  let body;
  if (loading) {
    body = (
      <div className="agent-edit-page__skeleton" aria-busy="true">
        <Skeleton height={40} />
        <Skeleton height={560} />
      </div>
    );
  } else if (failed || !detail) {
    body = (
      <ErrorStateCard
        eyebrow={t('editPage.loadFailedEyebrow')}
        title={t('editPage.loadFailedTitle')}
        description={t('editPage.loadFailedDescription')}
        action={
          <>
            <Button variant="secondary" onClick={() => setReload((count) => count + 1)}>
              {t('editPage.retry')}
            </Button>
            <Button asChild variant="ghost">
              <Link to="/agents">{t('editPage.backToList')}</Link>
            </Button>
          </>
        }
      />
    );
  } else {
    body = (
      <AgentProfileStep
        mode="edit"
        agentName={profile.form.name}
        onAgentNameChange={profile.setName}
        canEditAgentName={false}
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
        notice={
          profile.form.draft.status === 'payment_failed' ? (
            <UnpaidBanner
              agentUuid={detail.agentUuid}
              name={profile.form.name || detail.agentUuid}
              onRenewed={(status) => profile.setDraft((current) => ({ ...current, status }))}
            />
          ) : null
        }
      />
    );
  }
  return <div className="agent-edit-page">{body}</div>;
}
