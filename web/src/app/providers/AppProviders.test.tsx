// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

type Host = { __KEPH_IPC__?: { invoke: (name: string) => Promise<unknown> } };

afterEach(() => {
  cleanup();
  delete (window as unknown as Host).__KEPH_IPC__;
  vi.resetModules();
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
    const { AppProviders } = await import('./AppProviders');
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
});
