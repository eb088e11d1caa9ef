import { useId, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { AlertDialog, Button, Input, toast, useCopyToClipboard } from '../../../../ui';
import { useAgentDocLink } from '../useAgentDocLink';

export interface AgentDeleteDialogProps {
  open: boolean;
  agentName: string;
  isSelfHosted: boolean;
  isDeleting: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

/** Deleting is permanent: it asks for the agent's exact name first. */
export function AgentDeleteDialog({ open, agentName, isSelfHosted, isDeleting, onConfirm, onCancel }: AgentDeleteDialogProps) {
  const { t } = useLocale('agents');
  const [typed, setTyped] = useState('');
  const copy = useCopyToClipboard();
  const uninstallGuide = useAgentDocLink('agentUninstallGuide');
  const inputId = useId();
  const matches = typed === agentName;
  const close = () => {
    if (isDeleting) return;
    setTyped('');
    onCancel();
  };
  return (
    <AlertDialog
      open={open}
      variant="danger"
      title={t('workspace.deleteDialog.title')}
      confirmText={isDeleting ? t('workspace.deleteDialog.deleting') : t('workspace.deleteDialog.confirm')}
      confirmDisabled={!matches || isDeleting}
      cancelText={t('workspace.deleteDialog.cancel')}
      cancelDisabled={isDeleting}
      closeOnConfirm={false}
      onConfirm={() => {
        if (matches && !isDeleting) onConfirm();
      }}
      onCancel={close}
    >
      <div className="agent-delete-dialog__warning" role="note">
        <p>{t('workspace.deleteDialog.effects')}</p>
        <ul>
          <li>{t('workspace.deleteDialog.permanent')}</li>
          <li>{t('workspace.deleteDialog.stops')}</li>
          {isSelfHosted && (
            <li>
              {t('workspace.deleteDialog.selfHosted')}{' '}
              {uninstallGuide && (
                <a href={uninstallGuide} target="_blank" rel="noreferrer noopener">
                  {t('workspace.deleteDialog.uninstallGuide')}
                </a>
              )}
            </li>
          )}
        </ul>
      </div>
      <label className="agent-delete-dialog__label" htmlFor={inputId}>
        {t('workspace.deleteDialog.confirmPrompt')} <strong>{agentName}</strong>
        <Button
          variant="ghost"
          size="sm"
          iconOnly
          aria-label={t('workspace.deleteDialog.copyName')}
          onClick={() =>
            void copy(agentName).then((copied) =>
              copied ? toast.success(t('workspace.deleteDialog.nameCopied')) : toast.error(t('workspace.deleteDialog.copyFailed')),
            )
          }
        >
          <span className="pnh-iconfont-copy" aria-hidden="true" />
        </Button>
      </label>
      <Input id={inputId} value={typed} autoComplete="off" spellCheck={false} disabled={isDeleting} onValueChange={setTyped} />
    </AlertDialog>
  );
}
