import { useId, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Badge, Button, Modal, RadioGroup } from '../../../../ui';
import { DEFAULT_MODEL_ACCESS, type ModelAccessForm as FormValue } from '../../model/install/modelAccess';
import { InstallSettingsConflictError, loadByokSettings, saveByokSettings } from '../../runtimeApi';
import { AgentInstallGuide } from '../runtime/AgentInstallGuide';
import { useAgentDocLink } from '../useAgentDocLink';
import { useKeyedRequest } from '../useKeyedRequest';
import { ModelAccessForm } from './ModelAccessForm';
import { WorkspacePermissionSection } from './WorkspacePermissionSection';

type Dialog = { kind: 'closed' } | { kind: 'confirm'; value: FormValue; modeChanged: boolean } | { kind: 'commands' };

/**
 * Model access of a self-hosted agent and its deployment block. A saved change applies only
 * after the runtime is reinstalled, so it shows as "Restart required" from then on.
 */
export function ModelAccessSettings({ agentUuid, workspaceUuid, disabled }: { agentUuid: string; workspaceUuid: string; disabled: boolean }) {
  const { t } = useLocale('agents');
  const formId = useId();
  const guide = useAgentDocLink('agentByokGuide');
  const [reload, setReload] = useState(0);
  const [guideReload, setGuideReload] = useState(0);
  const [dialog, setDialog] = useState<Dialog>({ kind: 'closed' });
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<'conflict' | 'failed' | null>(null);
  // Until the model catalogue can confirm the new source, a saved change stays pending here.
  const [savedChange, setSavedChange] = useState(false);
  const request = useKeyedRequest(`${agentUuid}:${reload}`, () => loadByokSettings(agentUuid));
  const settings = request.value;
  const [override, setOverride] = useState<{ revision: number; draft: FormValue } | null>(null);
  const current = override ?? (settings ? { revision: settings.revision, draft: settings.draft } : null);
  const missing = settings?.missing === true && override === null;

  const open = (mode: FormValue['mode']) => {
    if (!current) return;
    const value = mode === 'vorn' ? { ...DEFAULT_MODEL_ACCESS } : { ...current.draft, mode };
    setSaveError(null);
    setDialog({ kind: 'confirm', value, modeChanged: mode !== current.draft.mode });
  };
  const save = async () => {
    if (dialog.kind !== 'confirm' || !current || saving || saveError === 'conflict') return;
    setSaving(true);
    try {
      const revision = await saveByokSettings(agentUuid, current.revision, dialog.value);
      setOverride({ revision, draft: dialog.value.mode === 'vorn' ? { ...DEFAULT_MODEL_ACCESS } : dialog.value });
      setSavedChange(true);
      setGuideReload((count) => count + 1);
      setDialog({ kind: 'commands' });
    } catch (error) {
      setSaveError(error instanceof InstallSettingsConflictError ? 'conflict' : 'failed');
    } finally {
      setSaving(false);
    }
  };
  const reloadSettings = () => {
    setDialog({ kind: 'closed' });
    setOverride(null);
    setSaveError(null);
    setReload((count) => count + 1);
  };

  let controls;
  if (request.loading) controls = <p className="agent-runtime-status__hint">{t('workspace.modelAccess.loading')}</p>;
  else if (request.failed || !current)
    controls = (
      <div className="agent-runtime-status__error" role="alert">
        <p>{t('workspace.modelAccess.loadFailed')}</p>
        <Button variant="secondary" size="sm" onClick={reloadSettings}>
          {t('workspace.runtime.retry')}
        </Button>
      </div>
    );
  else
    controls = (
      <div className="agent-runtime-status__row-actions">
        <RadioGroup
          aria-label={t('workspace.modelAccess.title')}
          value={current.draft.mode}
          disabled={disabled}
          onValueChange={(mode) => open(mode === 'byok' ? 'byok' : 'vorn')}
          options={[
            { value: 'vorn', label: t('workspace.modelAccess.modes.vorn') },
            { value: 'byok', label: t('workspace.modelAccess.modes.byok') },
          ]}
        />
        {current.draft.mode === 'byok' && (
          <Button variant="ghost" size="sm" iconOnly disabled={disabled} aria-label={t('workspace.modelAccess.edit')} title={t('workspace.modelAccess.edit')} onClick={() => open('byok')}>
            <span className="pnh-iconfont-Edit" aria-hidden="true" />
          </Button>
        )}
      </div>
    );

  const pending = savedChange;
  const deploymentHint = pending && !missing ? 'restartHint' : missing && current?.draft.mode === 'byok' ? 'missingHint' : null;
  return (
    <>
      <div className="agent-runtime-status__row">
        <div className="agent-runtime-status__row-text">
          <p className="agent-runtime-status__row-title">{t('workspace.modelAccess.title')}</p>
          <p className="agent-runtime-status__hint">
            {t('workspace.modelAccess.rowHint')}{' '}
            {guide && (
              <a className="agent-runtime-status__link" href={guide} target="_blank" rel="noreferrer noopener">
                {t('workspace.modelAccess.guide')}
              </a>
            )}
          </p>
        </div>
        {controls}
      </div>
      <WorkspacePermissionSection agentUuid={agentUuid} workspaceUuid={workspaceUuid} disabled={disabled} onSaved={() => setGuideReload((count) => count + 1)} />
      {pending && <Badge tone="warning">{t('workspace.modelAccess.restartRequired')}</Badge>}
      {deploymentHint && <p className="agent-runtime-status__hint">{t(`workspace.modelAccess.${deploymentHint}`)}</p>}
      <AgentInstallGuide agentUuid={agentUuid} reloadKey={guideReload} />
      <Modal
        open={dialog.kind !== 'closed'}
        className="ui-modal--config ui-modal--config-md"
        title={
          dialog.kind === 'commands'
            ? t(pending ? 'workspace.modelAccess.savedRestart' : 'workspace.modelAccess.viewCommand')
            : dialog.kind === 'confirm' && dialog.modeChanged
              ? t('workspace.modelAccess.switchTo', { mode: t(`workspace.modelAccess.modes.${dialog.value.mode}`) })
              : t('workspace.modelAccess.edit')
        }
        closeLabel={t('workspace.modelAccess.close')}
        closeDisabled={saving}
        onClose={() => setDialog({ kind: 'closed' })}
        footer={
          dialog.kind === 'commands' ? (
            <Button variant="secondary" onClick={() => setDialog({ kind: 'closed' })}>
              {t('workspace.modelAccess.later')}
            </Button>
          ) : saveError === 'conflict' ? (
            <Button onClick={reloadSettings}>{t('workspace.modelAccess.reloadSettings')}</Button>
          ) : (
            <>
              <Button variant="cancel" disabled={saving} onClick={() => setDialog({ kind: 'closed' })}>
                {t('workspace.modelAccess.cancel')}
              </Button>
              {dialog.kind === 'confirm' && dialog.value.mode === 'byok' ? (
                <Button type="submit" form={formId} disabled={saving}>
                  {saving ? t('workspace.modelAccess.saving') : t('workspace.modelAccess.confirmSave')}
                </Button>
              ) : (
                <Button disabled={saving} onClick={() => void save()}>
                  {saving ? t('workspace.modelAccess.saving') : t('workspace.modelAccess.confirmSave')}
                </Button>
              )}
            </>
          )
        }
      >
        {dialog.kind === 'confirm' && (
          <>
            <ModelAccessForm
              value={dialog.value}
              onChange={(value) => setDialog({ ...dialog, value })}
              formId={formId}
              onValidSubmit={() => void save()}
              disabled={saving || saveError === 'conflict'}
            />
            {saveError && (
              <p role="alert" className="agent-runtime-status__error">
                {t(saveError === 'conflict' ? 'workspace.modelAccess.conflict' : 'workspace.modelAccess.saveFailed')}
              </p>
            )}
          </>
        )}
        {dialog.kind === 'commands' && (
          <>
            <p className="agent-runtime-status__hint">{t('workspace.modelAccess.commandsDescription')}</p>
            <p className="agent-runtime-status__hint">{t('workspace.modelAccess.beforeApplying')}</p>
            <AgentInstallGuide agentUuid={agentUuid} reloadKey={guideReload} inDialog />
          </>
        )}
      </Modal>
    </>
  );
}
