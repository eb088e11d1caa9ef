import { useMemo, useState } from 'react';
import { Outlet, useNavigate } from 'react-router';

import { useLocale } from '../../i18n';
import { Breadcrumb } from '../../ui';
import { AppLayoutContext, type PageShell, type PageTopbar } from '../../permissions/AppLayoutContext';
import { AgentExperienceTopbar } from './AgentExperienceTopbar';
import { useRumRouteViews } from '../../monitoring/useRumRouteViews';
import { useDocumentTitle } from './useDocumentTitle';
import { useRouteTitle } from './useRouteTitles';
import { useShellLayout } from './useShellLayout';
import './appShell.css';

function Breadcrumbs() {
  const { t } = useLocale();
  const navigate = useNavigate();
  const { titled } = useRouteTitle();
  const items = titled.map((item) => ({ label: item.title, onClick: () => void navigate(item.pathname) }));
  return <Breadcrumb items={items} navLabel={t('appShell.breadcrumbLabel')} />;
}

function MainTopbar({ topbar }: { topbar: PageTopbar }) {
  return (
    <div data-slot="main-topbar" className={topbar.className ?? undefined}>
      <div className="main-topbar__left">
        {topbar.left ?? <Breadcrumbs />}
        {topbar.description && <p className="main-topbar__description">{topbar.description}</p>}
      </div>
      {topbar.right && <div className="main-topbar__right">{topbar.right}</div>}
    </div>
  );
}

export function AppShell() {
  const layout = useShellLayout();
  const [pageShell, setPageShell] = useState<PageShell | null>(null);
  const [pageTopbar, setPageTopbar] = useState<PageTopbar | null>(null);
  const layoutContext = useMemo(() => ({ setPageShell, setPageTopbar }), []);
  useDocumentTitle();
  useRumRouteViews();

  return (
    <div className="app-shell" {...layout}>
      <div className="app-shell__body">
        <div className="app-shell__main" aria-hidden={layout['data-mobile-nav-active'] === 'true' ? true : undefined}>
          <AgentExperienceTopbar pageShell={pageShell} />
          {pageTopbar && <MainTopbar topbar={pageTopbar} />}
          <div className="app-shell__scroll">
            <AppLayoutContext.Provider value={layoutContext}>
              <main className={pageShell?.contentClassName ?? undefined}>
                <Outlet />
              </main>
            </AppLayoutContext.Provider>
          </div>
        </div>
      </div>
    </div>
  );
}
