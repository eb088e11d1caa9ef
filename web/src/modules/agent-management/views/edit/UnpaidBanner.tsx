import { useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, toast } from '../../../../ui';
import { renewAndConfirm } from './renewAndConfirm';
import { RenewalDialog } from './RenewalDialog';

/** The notice of an unpaid agent, with the renewal the user can request again. */
export function UnpaidBanner({ agentUuid, name, onRenewed }: { agentUuid: string; name: string; onRenewed: (status: string) => void }) {
  const { t } = useLocale('agents');
  const [open, setOpen] = useState(false);
  const [renewing, setRenewing] = useState(false);
  const confirm = async () => {
    setRenewing(true);
    let status: string | null = null;
    try {
      status = await renewAndConfirm(agentUuid);
    } catch {
      status = null;
    }
    // The dialog closes first, so the toast is not shown inside a dialog that is going away.
    setRenewing(false);
    setOpen(false);
    if (status === null) {
      toast.error(t('editPage.renewFailed'));
      return;
    }
    onRenewed(status);
    toast.success(t('editPage.renewSucceeded'));
  };
  return (
    <div className="agent-unpaid-banner" role="status">
      <p>{t('editPage.unpaidNotice')}</p>
      <Button size="sm" variant="secondary" disabled={renewing} onClick={() => setOpen(true)}>
        {t('editPage.restoreRenewal')}
      </Button>
      <RenewalDialog open={open} name={name} renewing={renewing} onConfirm={() => void confirm()} onCancel={() => setOpen(false)} />
    </div>
  );
}
