import { useLayoutEffect, useMemo, type ReactNode } from 'react';
import { Link, Navigate, useLocation } from 'react-router';

import { linkScopeId, withLinkScope } from '../../../app/shell/scopedLink';
import { useLocale } from '../../../i18n';
import { useAppLayout } from '../../../permissions/AppLayoutContext';
import { LoadingStateCard } from '../../../ui';
import { isAgentWorkspacePath, resolveReturnTo } from '../model/returnTo';
import { isPersonalSection, type SettingsSection } from '../model/sections';
import { SettingsNav } from './SettingsNav';
import { SettingsSectionContent } from './SettingsSectionContent';
import { useClientsAvailability, type ClientsAvailability } from './useClientsAvailability';
import './settingsCenter.css';

function ContextLabel({ section, returnTo, scopeId }: { section: SettingsSection; returnTo: string; scopeId: string | null }) {
  const { t } = useLocale('settings-center');
  const label = t(isPersonalSection(section) ? 'topbar.personalConfig' : 'topbar.globalConfig');
  if (!isAgentWorkspacePath(returnTo)) return <>{label}</>;
  return (
    <span className="settings-center-breadcrumb">
      <Link className="settings-center-breadcrumb__link" to={withLinkScope(returnTo, scopeId)}>
        {t('topbar.agentWorkspace')}
      </Link>
      <span className="settings-center-breadcrumb__divider" aria-hidden="true">
        /
      </span>
      <span className="settings-center-breadcrumb__current">{label}</span>
    </span>
  );
}

function ClientsGate({ availability, returnTo, children }: { availability: ClientsAvailability; returnTo: string; children: ReactNode }) {
  const { t } = useLocale('settings-center');
  const location = useLocation();
  if (availability === 'pending') return <LoadingStateCard title={t('clients.title')} description={t('clients.accessLoading')} />;
  if (availability === 'available') return <>{children}</>;
  const params = new URLSearchParams({ returnTo });
  const scope = new URLSearchParams(location.search).get('sessionScope');
  if (scope) params.set('sessionScope', scope);
  return <Navigate replace to={`/settings/general?${params}`} state={{ returnTo }} />;
}

export function SettingsPage({ section }: { section: SettingsSection }) {
  const location = useLocation();
  const layout = useAppLayout();
  const returnTo = useMemo(() => resolveReturnTo(location.search, location.state), [location.search, location.state]);
  const scopeId = linkScopeId(location.search);
  const availability = useClientsAvailability();

  // Set before the first paint so the page never shows the shell's default frame.
  useLayoutEffect(() => {
    layout.setPageShell({
      contentClassName: 'agent-experience-content--flush',
      hideSidebar: true,
      workspaceReturnTo: '/agents',
      workspaceContextLabel: <ContextLabel section={section} returnTo={returnTo} scopeId={scopeId} />,
    });
    layout.setPageTopbar(null);
  }, [layout, section, returnTo, scopeId]);
  useLayoutEffect(
    () => () => {
      layout.setPageShell(null);
      layout.setPageTopbar(null);
    },
    [layout],
  );

  return (
    <div className="settings-center">
      <SettingsNav current={section} returnTo={returnTo} scopeId={scopeId} showClients={availability === 'available'} />
      <div className="settings-center__content">
        {section === 'clients' ? (
          <ClientsGate availability={availability} returnTo={returnTo}>
            <SettingsSectionContent section={section} />
          </ClientsGate>
        ) : (
          <SettingsSectionContent section={section} />
        )}
      </div>
    </div>
  );
}
