import { useNavigate } from 'react-router';

import { useLocale } from '../../../../i18n';
import { Button, Tooltip } from '../../../../ui';
import { createBlockReason, type CreateCheckState } from './useAgentCreateCheck';

export function NewAgentButton({ check }: { check: CreateCheckState }) {
  const { t } = useLocale('agents');
  const navigate = useNavigate();
  const reason = createBlockReason(check);
  const button = (
    <Button size="sm" disabled={reason !== null} onClick={() => void navigate('/agents/create')} title={reason ? t(reason) : undefined}>
      <span className="pnh-iconfont-New" aria-hidden="true" />
      {t('list.newAgent')}
    </Button>
  );
  if (!reason) return button;
  // A disabled button takes no pointer or focus: its wrapper carries the explanation.
  return (
    <Tooltip content={t(reason)}>
      <span className="agents-page__new-wrapper" tabIndex={0} aria-label={`${t('list.newAgent')}: ${t(reason)}`}>
        {button}
      </span>
    </Tooltip>
  );
}
