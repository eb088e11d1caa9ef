import type { ReactNode } from 'react';
import { Link } from 'react-router';

import { useLocale } from '../../../../i18n';
import { buttonClassName } from '../../../../ui';
import { withReturnTo } from '../../model/workspaceNavigation';

export interface BindingsHeaderProps {
  title: string;
  description: string;
  readOnly: boolean;
  settingsPath: string;
  returnTo: string;
  actions?: ReactNode;
}

/** Title, note and the way to the workspace-wide settings of a bindings view. */
export function BindingsHeader({ title, description, readOnly, settingsPath, returnTo, actions }: BindingsHeaderProps) {
  const { t } = useLocale('agents', { keyPrefix: 'bindings' });
  return (
    <header className="agent-bindings__header">
      <div className="agent-bindings__heading">
        <h2>{title}</h2>
        <p>{description}</p>
        {readOnly && <p className="agent-bindings__read-only">{t('common.readOnly')}</p>}
      </div>
      <div className="agent-bindings__actions">
        {actions}
        <Link className={buttonClassName({ variant: 'secondary', size: 'sm' })} to={withReturnTo(settingsPath, returnTo)}>
          {t('common.globalConfig')}
        </Link>
      </div>
    </header>
  );
}
