import { useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, Modal, RadioGroup } from '../../../../ui';

/** Whose workspace permissions the new agent acts with; the confirmation only stores the choice. */
export function WizardPermission({ initiator, onChange, disabled }: { initiator: boolean; onChange: (initiator: boolean) => void; disabled: boolean }) {
  const { t } = useLocale('agents');
  const [target, setTarget] = useState<boolean | null>(null);
  return (
    <div className="agent-runtime-status__row">
      <div className="agent-runtime-status__row-text">
        <p className="agent-runtime-status__row-title">{t('creator.moreSettings.permissions')}</p>
        <p className="agent-runtime-status__hint">{t('creator.moreSettings.permissionsHint')}</p>
      </div>
      <RadioGroup
        aria-label={t('creator.moreSettings.permissions')}
        value={initiator ? 'initiator' : 'agent'}
        disabled={disabled}
        onValueChange={(value) => setTarget(value === 'initiator')}
        options={[
          { value: 'agent', label: t('workspace.permission.agent') },
          { value: 'initiator', label: t('workspace.permission.initiator') },
        ]}
      />
      <Modal
        open={target !== null}
        className="ui-modal--config ui-modal--config-md"
        title={t(target ? 'workspace.permission.toInitiator' : 'workspace.permission.toAgent')}
        closeLabel={t('workspace.modelAccess.close')}
        onClose={() => setTarget(null)}
        footer={
          <>
            <Button variant="cancel" onClick={() => setTarget(null)}>
              {t('workspace.modelAccess.cancel')}
            </Button>
            <Button
              onClick={() => {
                onChange(target === true);
                setTarget(null);
              }}
            >
              {t('workspace.permission.confirm')}
            </Button>
          </>
        }
      >
        <p>{t(target ? 'workspace.permission.initiatorText' : 'workspace.permission.agentText')}</p>
        {target && <p>{t('workspace.permission.initiatorKey')}</p>}
      </Modal>
    </div>
  );
}
