// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useEffect } from 'react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { applyLocale } from '../../i18n';
import { useAppLayout } from '../../permissions/AppLayoutContext';
import { useSessionStore } from '../../session/sessionStore';
import { routeHandle } from '../routes/routeHandle';
import { AppShell } from './AppShell';

function PageWithTopbar() {
  const { setPageTopbar, setPageShell } = useAppLayout();
  useEffect(() => {
    setPageTopbar({ description: 'About this page' });
    setPageShell({ agentContext: { name: 'Observer', status: 'busy', statusLabel: 'Busy' }, workspaceReturnTo: '/agents' });
    return () => {
      setPageTopbar(null);
      setPageShell(null);
    };
  }, [setPageTopbar, setPageShell]);
  return <p>page body</p>;
}

function renderShell(path: string) {
  const router = createMemoryRouter(
    [
      {
        path: '/',
        element: <AppShell />,
        handle: routeHandle('common.title', 'app-shell'),
        children: [
          { path: '/agents', handle: routeHandle('workspace.pages.agents.title', 'agent-management'), element: <p>list</p> },
          {
            path: '/agents/:agentId/workspace/skills',
            handle: routeHandle('agents.workspace.skillsTitle', 'agent-management'),
            element: <PageWithTopbar />,
          },
          { path: '/settings/general', element: <p>general</p> },
          { path: '/settings/skills', handle: routeHandle('settings-center.pages.skills.title', 'settings-center'), element: <p>settings</p> },
        ],
      },
    ],
    { initialEntries: [path] },
  );
  render(<RouterProvider router={router} />);
  return router;
}

beforeEach(async () => {
  await applyLocale('en-US');
  useSessionStore.getState().finishBootstrap({
    authToken: 't',
    currentUser: { display_name: 'Dana', workspaceInfo: { name: 'Ops' }, accountInfo: { uuid: 'a' } },
    currentWorkspaceUuid: 'w',
  });
});
afterEach(() => {
  cleanup();
  useSessionStore.getState().clearSession();
});

describe('app shell', () => {
  it('shows the workspace and the account, and the account link leads to the settings with a way back', async () => {
    const router = renderShell('/agents?q=1');
    expect(await screen.findByText('Ops')).toBeTruthy();
    const account = screen.getByRole('link', { name: 'Open personal settings for Dana' });
    act(() => fireEvent.click(account));
    await waitFor(() => expect(router.state.location.pathname).toBe('/settings/general'));
    expect(new URLSearchParams(router.state.location.search).get('returnTo')).toBe('/agents?q=1');
    expect(router.state.location.state).toEqual({ returnTo: '/agents?q=1' });
  });

  it('on a settings page a plain click on the account link stays put', async () => {
    const router = renderShell('/settings/skills');
    const account = await screen.findByRole('link', { name: 'Open personal settings for Dana' });
    act(() => fireEvent.click(account));
    expect(router.state.location.pathname).toBe('/settings/skills');
    expect(router.state.historyAction).toBe('POP');
  });

  it('renders what a page hands over: its top bar with breadcrumbs and the agent context', async () => {
    const router = renderShell('/agents/a1/workspace/skills');
    expect(await screen.findByText('About this page')).toBeTruthy();
    const crumbs = screen.getByRole('navigation', { name: 'Page breadcrumb' });
    expect(crumbs.textContent).toContain('Skills');
    expect(screen.getByText('Observer')).toBeTruthy();
    expect(screen.queryByText('Ops')).toBeNull();
    const mark = screen.getByRole('link', { name: 'Ops' });
    act(() => fireEvent.click(mark));
    await waitFor(() => expect(router.state.location.pathname).toBe('/agents'));
  });
});
