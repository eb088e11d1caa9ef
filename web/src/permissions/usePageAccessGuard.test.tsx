// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { applyLocale } from '../i18n';
import { toast } from '../ui';
import { usePageAccessGuard, type PageAccessGuardOptions } from './usePageAccessGuard';

let seen: Array<{ denied: boolean; shouldRender: boolean }> = [];

function Guarded(props: PageAccessGuardOptions) {
  seen.push(usePageAccessGuard(props));
  return <p>page</p>;
}

function renderGuard(props: PageAccessGuardOptions) {
  const router = createMemoryRouter(
    [
      { path: '/page', element: <Guarded {...props} /> },
      { path: '/', element: <p>home</p> },
      { path: '/agents', element: <p>agents</p> },
    ],
    { initialEntries: ['/page'] },
  );
  render(<RouterProvider router={router} />);
  return { router };
}

beforeEach(async () => {
  await applyLocale('en-US');
  seen = [];
});
afterEach(cleanup);

describe('page access guard', () => {
  it('redirect mode: one toast and one navigation, replacing the entry', async () => {
    const error = vi.spyOn(toast, 'error').mockReturnValue(null);
    const { router } = renderGuard({ allowed: false, mode: 'redirect', redirectTo: '/agents' });
    await vi.waitFor(() => expect(router.state.location.pathname).toBe('/agents'));
    expect(router.state.historyAction).toBe('REPLACE');
    expect(error).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith('You do not have permission to access this page. You have been returned to the list');
  });

  it('re-renders of a denied page act only once', async () => {
    const error = vi.spyOn(toast, 'error').mockReturnValue(null);
    // Redirected onto itself, the page renders again while still denied.
    renderGuard({ allowed: false, mode: 'redirect', reason: 'No entry', redirectTo: '/page' });
    await vi.waitFor(() => expect(seen.length).toBeGreaterThan(1));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(error).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith('No entry');
  });

  it.each([
    ['inline denial renders in place', { allowed: false }, { denied: true, shouldRender: true }],
    ['disabled guard does nothing', { allowed: false, enabled: false, mode: 'redirect' as const }, { denied: false, shouldRender: true }],
    ['allowed page', { allowed: true, mode: 'redirect' as const }, { denied: false, shouldRender: true }],
  ])('%s', async (_name, props, expected) => {
    const error = vi.spyOn(toast, 'error').mockReturnValue(null);
    const { router } = renderGuard(props);
    expect(seen[0]).toEqual(expected);
    expect(router.state.location.pathname).toBe('/page');
    expect(error).not.toHaveBeenCalled();
  });
});
