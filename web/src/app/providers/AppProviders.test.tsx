// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

// Imported once at collection, outside any test's time budget: the provider tree pulls in the
// whole kit, the locales and the update flow, which can take seconds on a loaded machine. The
// bridge is read when the report is sent, so it can be installed by the test itself.
import { applyLocale } from '../../i18n';
import { makeHttpError, notifyHttpError } from '../../http';
import { AppProviders } from './AppProviders';

type Host = { __KEPH_IPC__?: { invoke: (name: string) => Promise<unknown> } };

afterEach(() => {
  cleanup();
  delete (window as unknown as Host).__KEPH_IPC__;
});

describe('AppProviders', () => {
  it('reports ready once, after the initial tree has mounted', async () => {
    const order: string[] = [];
    (window as unknown as Host).__KEPH_IPC__ = {
      invoke: vi.fn(async (name: string) => {
        order.push(name);
        return true;
      }),
    };
    function Child() {
      order.push('child rendered');
      return <p>signed out</p>;
    }
    const { unmount } = render(
      <AppProviders>
        <Child />
      </AppProviders>,
    );
    await act(async () => {});
    expect(screen.getByText('signed out')).toBeTruthy();
    unmount();
    render(
      <AppProviders>
        <Child />
      </AppProviders>,
    );
    await act(async () => {});
    expect(order.filter((entry) => entry === 'report_frontend_ready')).toHaveLength(1);
    expect(order.indexOf('child rendered')).toBeLessThan(order.indexOf('report_frontend_ready'));
  });

  it('turns failed requests into error toasts for any page below it, and lets go when it leaves', async () => {
    await applyLocale('en-US');
    const failure = () =>
      makeHttpError({ message: 'x', translationKey: null, method: 'GET', url: '/api/v1/session-shares/current', body: { code: 500, errorCode: 'boom', message: 'share failed' } });
    const { unmount } = render(
      <AppProviders>
        <p>public page</p>
      </AppProviders>,
    );
    act(() => notifyHttpError(failure()));
    expect((await screen.findAllByText(/share failed/)).length).toBeGreaterThan(0);
    expect(document.querySelector('.ui-toast--error')).not.toBeNull();
    unmount();
    expect(() => notifyHttpError(failure())).not.toThrow();
  });
});
