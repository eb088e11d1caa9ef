// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { applyLocale } from '../../i18n';
import { createAppRoutes } from './appRoutes';

function renderAt(path: string) {
  const router = createMemoryRouter(createAppRoutes(), { initialEntries: [path] });
  render(<RouterProvider router={router} />);
  return router;
}

beforeEach(async () => {
  await applyLocale('en-US');
});
afterEach(cleanup);

describe('route table', () => {
  it.each([
    ['/', '/agents', ''],
    ['/settings?x=1', '/settings/general', ''],
    ['/agents/a1/workspace/webhooks?tab=2&sessionScope=s:w', '/agents/a1/workspace/task-intake', '?tab=2&sessionScope=s:w'],
  ])('%s redirects to %s without a history entry', async (from, pathname, search) => {
    const router = renderAt(from);
    // A redirect to a lazily loaded page commits once the page's module has loaded.
    await waitFor(() => expect(router.state.location.pathname).toBe(pathname), { timeout: 5_000 });
    expect(router.state.location.search).toBe(search);
    expect(router.state.historyAction).toBe('REPLACE');
  });

  it('a path no route matches shows the not-found page with that path, and Back Home goes to the agents', async () => {
    const router = renderAt('/nowhere/at-all');
    expect(await screen.findByText('/nowhere/at-all not resolved')).toBeTruthy();
    expect(screen.getByRole('region', { name: 'Page not found notice' })).toBeTruthy();
    act(() => screen.getByRole('button', { name: 'Back Home' }).click());
    await waitFor(() => expect(router.state.location.pathname).toBe('/agents'));
  });

  it.each([
    ['/agents', 'Agents'],
    ['/agents/a1/workspace/skills', 'Skills'],
  ])('%s shows its placeholder with the route title', async (path, title) => {
    renderAt(path);
    expect(await screen.findByRole('heading', { level: 1, name: title })).toBeTruthy();
  });

  it('/playground/chat opens the conversation page (its chunk loads on demand)', async () => {
    renderAt('/playground/chat');
    expect(await screen.findByRole('heading', { level: 1, name: 'Chat' }, { timeout: 15_000 })).toBeTruthy();
    expect(screen.getByRole('log')).toBeTruthy();
  }, 20_000);

  it('keeps the document title in step with the page', async () => {
    renderAt('/agents');
    await waitFor(() => expect(document.title).toBe('Agents - Keph Agent Ridor'));
  });

  it('the error notice page offers refresh and the way home', async () => {
    renderAt('/playground/error');
    expect(await screen.findByRole('heading', { name: 'Something went wrong' })).toBeTruthy();
    expect(screen.getByRole('group', { name: 'Error actions' })).toBeTruthy();
  });

  it('puts the shell attributes on the app shell element', async () => {
    renderAt('/agents');
    await screen.findByRole('heading', { level: 1, name: 'Agents' });
    const shell = document.querySelector('.app-shell');
    expect(shell?.getAttribute('data-sidebar-hidden')).toBe('true');
    expect(shell?.getAttribute('data-mobile-nav-phase')).toBe('closed');
  });
});
