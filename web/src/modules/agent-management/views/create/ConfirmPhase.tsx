import { useId, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { AlertDialog, Button, Modal, Switch, Tooltip } from '../../../../ui';
import { avatarFromDraft } from '../../model/agentAvatar';
import { autoUpdateShown } from '../../model/wizard/wizardRules';
import { AgentAvatarView } from '../AgentAvatarView';
import type { AgentCreateWizard } from './useAgentCreateWizard';
import { WizardModelAccess } from './WizardModelAccess';
import { WizardPermission } from './WizardPermission';

const BENEFITS = [
  { key: 'environment', icon: 'pnh-iconfont-Proprietary-Environment1' },
  { key: 'connection', icon: 'pnh-iconfont-Exclusive-Connection' },
  { key: 'workspace', icon: 'pnh-iconfont-Unified-Workspace' },
] as const;

/** Phase 4: the summary, the deployment method and the further settings, then creation. */
export function ConfirmPhase({ wizard }: { wizard: AgentCreateWizard }) {
  const { t } = useLocale('agents');
  const moreId = useId();
  const [confirming, setConfirming] = useState(false);
  const { form, submit, deployment } = wizard;
  const submitting = submit.kind !== 'idle';
  const upgrade = autoUpdateShown(wizard.autoUpdate, deployment);
  const upgradeHint = upgrade !== null ? null : deployment === 'unavailable' ? t('creator.moreSettings.autoUpdateDefault') : t('creator.moreSettings.autoUpdateLoading');
  const blockReason = wizard.blockKey ? t(`creator.createErrorDialog.${wizard.blockKey}`) : undefined;

  const createButton = (
    <Button disabled={!wizard.canCreate} title={blockReason} onClick={() => setConfirming(true)}>
      {wizard.check.phase === 'checking' ? t('creator.confirm.checking') : t('creator.confirm.create')}
    </Button>
  );
  return (
    <section className="agent-create-confirm">
      <div className="agent-create-card agent-create-summary">
        <AgentAvatarView avatar={avatarFromDraft(form.draft)} label="" size="lg" />
        <div>
          <h2 className="agent-create-summary__name">{form.name}</h2>
          <p className="agent-create__hint agent-create-summary__description">{form.draft.description || '-'}</p>
        </div>
      </div>
      <div className="agent-create-card">
        <h3>{t('creator.confirm.deployment')}</h3>
        <div className="agent-create-deployment" aria-current="true">
          <p className="agent-create-deployment__title">{t('creator.deployment.selfHosted.title')}</p>
          <p className="agent-create__hint">{t('creator.deployment.selfHosted.description')}</p>
          <p className="agent-create__hint">{t('creator.deployment.selfHosted.instruction')}</p>
          <ul className="agent-create-deployment__benefits">
            {BENEFITS.map((benefit) => (
              <li key={benefit.key}>
                <span className={benefit.icon} aria-hidden="true" />
                <span>
                  <strong>{t(`creator.deployment.benefits.${benefit.key}.title`)}</strong>
                  <span className="agent-create__hint">{t(`creator.deployment.benefits.${benefit.key}.description`)}</span>
                </span>
              </li>
            ))}
          </ul>
        </div>
      </div>
      <div className="agent-create-card">
        <button type="button" className="agent-create-more__toggle" aria-expanded={wizard.moreOpen} aria-controls={moreId} onClick={wizard.toggleMore}>
          <span className="agent-create-more__chevron" aria-hidden="true" />
          {t('creator.moreSettings.title')}
        </button>
        <div id={moreId} hidden={!wizard.moreOpen} className="agent-create-more">
          {wizard.moreOpen && (
            <>
              <WizardModelAccess value={wizard.modelAccess} onChange={wizard.setModelAccess} disabled={submitting} />
              <WizardPermission initiator={wizard.initiator} onChange={wizard.setInitiator} disabled={submitting} />
              <div className="agent-runtime-status__row">
                <div className="agent-runtime-status__row-text">
                  <p className="agent-runtime-status__row-title">{t('creator.moreSettings.autoUpdate')}</p>
                  {upgradeHint && <p className="agent-runtime-status__hint">{upgradeHint}</p>}
                </div>
                <Switch size="sm" checked={upgrade} label={t('creator.moreSettings.autoUpdate')} disabled={upgrade === null || submitting} onCheckedChange={wizard.setAutoUpdate} />
              </div>
            </>
          )}
        </div>
      </div>
      <div className="agent-create__footer">
        <Button variant="secondary" disabled={submitting} onClick={() => wizard.setPhase(3)}>
          {t('creator.configure.previous')}
        </Button>
        {blockReason ? (
          <Tooltip content={blockReason}>
            <span tabIndex={0} aria-label={`${t('creator.confirm.create')}: ${blockReason}`}>
              {createButton}
            </span>
          </Tooltip>
        ) : (
          createButton
        )}
      </div>
      <Modal
        open={confirming}
        title={t('creator.confirmDialog.title')}
        description={t('creator.confirmDialog.custom.description')}
        closeLabel={t('workspace.modelAccess.close')}
        onClose={() => setConfirming(false)}
        cancelText={t('workspace.modelAccess.cancel')}
        confirmText={t('creator.confirmDialog.confirm')}
        confirmDisabled={!wizard.canCreate}
        onConfirm={() => {
          setConfirming(false);
          void wizard.create();
        }}
      >
        <dl className="agent-create-confirm__facts">
          <dt>{t('creator.confirmDialog.name')}</dt>
          <dd>{form.name.trim()}</dd>
          <dt>{t('creator.confirmDialog.modelAccess')}</dt>
          <dd>{t(wizard.modelAccess.mode === 'byok' ? 'creator.confirmDialog.customModels' : 'creator.confirmDialog.builtInModels')}</dd>
          <dt>{t('creator.moreSettings.permissions')}</dt>
          <dd>{t(wizard.initiator ? 'creator.confirmDialog.initiatorPermissions' : 'creator.confirmDialog.agentPermissions')}</dd>
        </dl>
      </Modal>
      <AlertDialog
        open={wizard.blockedKey !== null}
        title={t('creator.createErrorDialog.title')}
        description={wizard.blockedKey ? t(`creator.createErrorDialog.${wizard.blockedKey}`) : undefined}
        confirmText={t('creator.createErrorDialog.confirm')}
        onConfirm={wizard.closeBlocked}
        cancelText={t('workspace.modelAccess.cancel')}
        onCancel={wizard.closeBlocked}
        showCancel={false}
      />
    </section>
  );
}
