import { useId, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, Modal, RadioGroup } from '../../../../ui';
import type { ModelAccessForm as FormValue } from '../../model/install/modelAccess';
import { ModelAccessForm } from '../install/ModelAccessForm';
import { useAgentDocLink } from '../useAgentDocLink';

/** The model access of the agent being created: kept in memory until the create request. */
export function WizardModelAccess({ value, onChange, disabled }: { value: FormValue; onChange: (value: FormValue) => void; disabled: boolean }) {
  const { t } = useLocale('agents');
  const formId = useId();
  const guide = useAgentDocLink('agentByokGuide');
  const [editing, setEditing] = useState<FormValue | null>(null);
  const close = () => setEditing(null);
  return (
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
      <div className="agent-runtime-status__row-actions">
        <RadioGroup
          aria-label={t('workspace.modelAccess.title')}
          value={value.mode}
          disabled={disabled}
          onValueChange={(mode) => (mode === 'byok' ? setEditing({ ...value, mode: 'byok' }) : onChange({ ...value, mode: 'vorn' }))}
          options={[
            { value: 'vorn', label: t('workspace.modelAccess.modes.vorn') },
            { value: 'byok', label: t('workspace.modelAccess.modes.byok') },
          ]}
        />
        {value.mode === 'byok' && (
          <Button variant="ghost" size="sm" iconOnly disabled={disabled} aria-label={t('workspace.modelAccess.edit')} title={t('workspace.modelAccess.edit')} onClick={() => setEditing({ ...value })}>
            <span className="pnh-iconfont-Edit" aria-hidden="true" />
          </Button>
        )}
      </div>
      <Modal
        open={editing !== null}
        className="ui-modal--config ui-modal--config-md"
        title={t('workspace.modelAccess.edit')}
        closeLabel={t('workspace.modelAccess.close')}
        onClose={close}
        footer={
          <>
            <Button variant="cancel" onClick={close}>
              {t('workspace.modelAccess.cancel')}
            </Button>
            <Button type="submit" form={formId}>
              {t('creator.moreSettings.useModels')}
            </Button>
          </>
        }
      >
        {editing && (
          <ModelAccessForm
            value={editing}
            onChange={setEditing}
            formId={formId}
            onValidSubmit={() => {
              onChange(editing);
              close();
            }}
          />
        )}
      </Modal>
    </div>
  );
}
