import type { MouseEvent } from 'react';
import { Link, useLocation } from 'react-router';

import { appConfig } from '../../config';
import { useLocale } from '../../i18n';
import { buttonClassName } from '../../ui';
import type { PageShell } from '../../permissions/AppLayoutContext';
import { useSessionStore } from '../../session/sessionStore';
import { linkScopeId, withLinkScope } from './scopedLink';

function isSettingsPath(pathname: string): boolean {
  return pathname === '/settings' || pathname.startsWith('/settings/');
}

function firstText(...values: Array<string | null | undefined>): string | null {
  for (const value of values) if (typeof value === 'string' && value.trim() !== '') return value.trim();
  return null;
}

export function AgentExperienceTopbar({ pageShell }: { pageShell: PageShell | null }) {
  const { t } = useLocale();
  const location = useLocation();
  const user = useSessionStore((state) => state.currentUser);
  const scopeId = linkScopeId(location.search);

  const workspaceName = firstText(user?.workspaceInfo?.name) ?? t('title');
  const agent = pageShell?.agentContext ?? null;
  const contextLabel = pageShell?.workspaceContextLabel ?? null;
  const returnTo = pageShell?.workspaceReturnTo ?? null;

  const accountName =
    firstText(user?.display_name, user?.email, user?.accountInfo?.name, user?.accountInfo?.email) ?? t('appShell.accountName');
  const avatarUrl = firstText(user?.accountInfo?.icon_url);
  const here = `${location.pathname}${location.search}${location.hash}`;
  const onSettings = isSettingsPath(location.pathname);
  const accountTarget = onSettings
    ? withLinkScope(here, scopeId)
    : withLinkScope(`/settings/general?${new URLSearchParams({ returnTo: here })}`, scopeId);
  const onAccountClick = (event: MouseEvent<HTMLAnchorElement>) => {
    const plain = event.button === 0 && !event.metaKey && !event.ctrlKey && !event.shiftKey && !event.altKey;
    if (onSettings && plain) event.preventDefault();
  };

  const mark = <img className="agent-experience-topbar__logo" src={appConfig.brandLogoSrc} alt="" />;

  return (
    <header className="agent-experience-topbar">
      <div className="agent-experience-topbar__identity">
        {returnTo ? (
          <Link className="agent-experience-topbar__mark" to={withLinkScope(returnTo, scopeId)} aria-label={workspaceName} title={workspaceName}>
            {mark}
          </Link>
        ) : (
          <button type="button" className="agent-experience-topbar__mark" disabled aria-label={workspaceName} title={workspaceName}>
            {mark}
          </button>
        )}
        {!agent && !contextLabel && <span className="agent-experience-topbar__workspace">{workspaceName}</span>}
        {(agent || contextLabel) && (
          <span className="agent-experience-topbar__divider" aria-hidden="true">
            /
          </span>
        )}
        {agent ? (
          <span className={`agent-experience-topbar__agent${agent.status ? ` agent-experience-topbar__agent--${agent.status}` : ''}`}>
            {agent.avatar}
            <span className="agent-experience-topbar__agent-name">{agent.name}</span>
            {agent.status && <span className="agent-experience-topbar__status-dot" aria-hidden="true" />}
            {agent.statusLabel && <span className="agent-experience-topbar__status-label">{agent.statusLabel}</span>}
          </span>
        ) : (
          contextLabel && <span className="agent-experience-topbar__context">{contextLabel}</span>
        )}
      </div>
      <div className="agent-experience-topbar__actions">
        {appConfig.lantrelConsoleUrl && (
          <a className={buttonClassName({ variant: 'ghost', size: 'sm' })} href={appConfig.lantrelConsoleUrl} target="_blank" rel="noopener noreferrer">
            {t('appShell.openLantrelConsole')}
          </a>
        )}
        <Link
          className="agent-experience-topbar__account"
          to={accountTarget}
          state={onSettings ? undefined : { returnTo: here }}
          onClick={onAccountClick}
          aria-label={t('appShell.accountDialog.open', { name: accountName })}
        >
          {avatarUrl ? (
            <img className="agent-experience-topbar__avatar" src={avatarUrl} alt="" />
          ) : (
            // The initial is drawn by the style sheet, so the link's visible text is the name alone
            // and its label, which names the account, still holds that text.
            <span className="agent-experience-topbar__avatar" aria-hidden="true" data-initial={accountName.charAt(0) || '?'} />
          )}
          <span className="agent-experience-topbar__account-name">{accountName}</span>
        </Link>
      </div>
    </header>
  );
}
