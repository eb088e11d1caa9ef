import { useTranslation } from 'react-i18next';
import { AlertDialog } from '../../../../ui';
import type { OverwriteConflict } from '../model/channelConnection';

export function ChannelOverwriteDialog({
  conflict,
  agentName,
  confirming,
  onConfirm,
  onCancel,
}: {
  conflict: OverwriteConflict | null;
  agentName: string;
  confirming: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}) {
  const { t } = useTranslation('agents', { keyPrefix: 'workspace.messageChannels.overwriteDialog' });
  if (!conflict) return null;
  const other = conflict.differentAgent;
  return (
    <AlertDialog
      open
      title={other ? t('differentAgentTitle') : t('sameAgentTitle')}
      description={other ? t('differentAgentDescription') : t('sameAgentDescription')}
      confirmText={confirming ? t('confirming') : other ? t('confirmDifferentAgent') : t('confirmSameAgent')}
      confirmDisabled={confirming}
      cancelText={t('cancel')}
      cancelDisabled={confirming}
      onConfirm={onConfirm}
      onCancel={() => !confirming && onCancel()}
    >
      <ul className="channel-overwrite__facts">
        <li>{other ? t('differentAgentImpact') : t('sameAgentImpact')}</li>
        <li>{other ? t('affectedAgent', { agent: conflict.existingAgentName }) : t('currentAgent', { agent: agentName })}</li>
        {conflict.existingAccountName && <li>{t('existingAccount', { account: conflict.existingAccountName })}</li>}
      </ul>
    </AlertDialog>
  );
}
