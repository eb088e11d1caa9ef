import { useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, Modal, RadioGroup } from '../../../../ui';
import { loadOzkInstallConfig, saveOzkInstallConfig, type OzkInstallConfig } from '../../runtimeApi';
import { useKeyedRequest } from '../useKeyedRequest';

type Dialog = { kind: 'closed' } | { kind: 'confirm'; target: boolean } | { kind: 'saved'; config: OzkInstallConfig };

/** "Workspace permissions": the agent's own, or those of whoever started the task. */
export function WorkspacePermissionSection({ agentUuid, workspaceUuid, disabled, onSaved }: { agentUuid: string; workspaceUuid: string; disabled: boolean; onSaved: () => void }) {
  const { t } = useLocale('agents');
  const [reload, setReload] = useState(0);
  const [saved, setSaved] = useState<OzkInstallConfig | null>(null);
  const [dialog, setDialog] = useState<Dialog>({ kind: 'closed' });
  const [saving, setSaving] = useState(false);
  const [failed, setFailed] = useState(false);
  const request = useKeyedRequest(`${agentUuid}:${reload}`, () => loadOzkInstallConfig(agentUuid, workspaceUuid));
  const config = saved ?? request.value ?? null;
  const option = (initiator: boolean) => (initiator ? 'initiator' : 'agent');

  const confirm = async () => {
    if (dialog.kind !== 'confirm') return;
    setSaving(true);
    setFailed(false);
    try {
      const next = await saveOzkInstallConfig(agentUuid, dialog.target, workspaceUuid);
      setSaved(next);
      setDialog({ kind: 'saved', config: next });
      onSaved();
    } catch {
      setFailed(true);
    } finally {
      setSaving(false);
    }
  };

  let controls;
  if (request.loading && !saved) controls = <p className="agent-runtime-status__hint">{t('workspace.permission.loading')}</p>;
  else if (!config)
    controls = (
      <div className="agent-runtime-status__error" role="alert">
        <p>{t('workspace.permission.loadFailed')}</p>
        <Button variant="secondary" size="sm" onClick={() => setReload((count) => count + 1)}>
          {t('workspace.runtime.retry')}
        </Button>
      </div>
    );
  else
    controls = (
      <RadioGroup
        aria-label={t('workspace.permission.title')}
        value={option(config.enabled)}
        disabled={disabled}
        onValueChange={(value) => {
          setFailed(false);
          setDialog({ kind: 'confirm', target: value === 'initiator' });
        }}
        options={[
          { value: 'agent', label: t('workspace.permission.agent') },
          { value: 'initiator', label: t('workspace.permission.initiator') },
        ]}
      />
    );

  const applied = dialog.kind === 'saved' ? (dialog.config.applied ?? config?.applied ?? null) : (config?.applied ?? null);
  return (
    <div className="agent-runtime-status__row">
      <div className="agent-runtime-status__row-text">
        <p className="agent-runtime-status__row-title">{t('workspace.permission.title')}</p>
        <p className="agent-runtime-status__hint">{t('workspace.permission.hint')}</p>
      </div>
      {controls}
      <Modal
        open={dialog.kind !== 'closed'}
        className="ui-modal--config ui-modal--config-md"
        title={
          dialog.kind === 'saved'
            ? t('workspace.permission.savedTitle')
            : t(dialog.kind === 'confirm' && dialog.target ? 'workspace.permission.toInitiator' : 'workspace.permission.toAgent')
        }
        closeLabel={t('workspace.modelAccess.close')}
        closeDisabled={saving}
        onClose={() => setDialog({ kind: 'closed' })}
        footer={
          dialog.kind === 'saved' ? (
            <Button onClick={() => setDialog({ kind: 'closed' })}>{t('workspace.permission.gotIt')}</Button>
          ) : (
            <>
              <Button variant="cancel" disabled={saving} onClick={() => setDialog({ kind: 'closed' })}>
                {t('workspace.modelAccess.cancel')}
              </Button>
              <Button disabled={saving} onClick={() => void confirm()}>
                {saving ? t('workspace.permission.saving') : t('workspace.permission.confirm')}
              </Button>
            </>
          )
        }
      >
        {dialog.kind === 'confirm' && (
          <>
            <p>{t(dialog.target ? 'workspace.permission.initiatorText' : 'workspace.permission.agentText')}</p>
            {dialog.target && <p>{t('workspace.permission.initiatorKey')}</p>}
            {config?.applied !== null && config?.applied !== undefined && config.applied !== dialog.target && <p>{t('workspace.permission.reinstallAfter')}</p>}
            {failed && <p role="alert">{t('workspace.permission.saveFailed')}</p>}
          </>
        )}
        {dialog.kind === 'saved' && (
          <>
            {dialog.config.reinstallRequired && <p>{t('workspace.permission.reinstallRequired')}</p>}
            {applied !== null && <p>{t(applied ? 'workspace.permission.activeInitiator' : 'workspace.permission.activeAgent')}</p>}
          </>
        )}
      </Modal>
    </div>
  );
}
