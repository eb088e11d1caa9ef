import { describe, expect, it, vi } from 'vitest';

import type { DesktopUpdate, DesktopUpdateCheckResult } from './desktopUpdate';
import { DesktopUpdateFlow, type DesktopUpdateFlowDeps } from './DesktopUpdateFlow';

const update: DesktopUpdate = { rid: 1, version: '0.2.0', currentVersion: '0.1.84', body: 'notes', date: null };
const available: DesktopUpdateCheckResult = { status: 'available', update, updateInfo: { version: '0.2.0', currentVersion: '0.1.84', body: 'notes', date: null } };

function flow(overrides: Partial<DesktopUpdateFlowDeps> = {}) {
  const toasts: string[] = [];
  const deps: DesktopUpdateFlowDeps = {
    isDesktop: () => true,
    check: async () => available,
    install: async () => undefined,
    toast: (key, tone) => toasts.push(`${tone}:${key}`),
    ...overrides,
  };
  return { flow: new DesktopUpdateFlow(deps), toasts };
}

describe('DesktopUpdateFlow', () => {
  it('opens the dialog on a silent check that finds an update, without a toast', async () => {
    const { flow: f, toasts } = flow();
    await f.check(false);
    expect(f.getState()).toMatchObject({ status: 'available', open: true, updateInfo: { version: '0.2.0' } });
    expect(toasts).toEqual([]);
  });

  it.each([
    ['unsupported', { isDesktop: () => false }, true, ['info:desktopUpdate.unsupportedToast']],
    ['unsupported, silent', { isDesktop: () => false }, false, []],
    ['nothing newer', { check: async () => ({ status: 'not-available' }) as const }, true, ['success:desktopUpdate.notAvailableToast']],
    ['nothing newer, silent', { check: async () => ({ status: 'not-available' }) as const }, false, []],
    ['failure', { check: async () => Promise.reject(new Error('x')) }, true, ['error:desktopUpdate.checkFailedToast']],
    ['failure, silent', { check: async () => Promise.reject(new Error('x')) }, false, []],
  ])('%s', async (_name, overrides, manual, expected) => {
    const { flow: f, toasts } = flow(overrides as Partial<DesktopUpdateFlowDeps>);
    await f.check(manual);
    expect(toasts).toEqual(expected);
    expect(f.getState().open).toBe(false);
  });

  it('leaves a closed dialog closed when a manual check finds nothing newer', async () => {
    let answer: DesktopUpdateCheckResult = available;
    const { flow: f, toasts } = flow({ check: async () => answer });
    await f.check(false);
    f.close();
    answer = { status: 'not-available' };
    await f.check(true);
    expect(f.getState()).toMatchObject({ status: 'available', open: false });
    expect(toasts).toEqual(['success:desktopUpdate.notAvailableToast']);
  });

  it('counts only the answer of the later of two quick checks', async () => {
    const resolvers: Array<(r: DesktopUpdateCheckResult) => void> = [];
    const { flow: f, toasts } = flow({ check: () => new Promise((resolve) => resolvers.push(resolve)) });
    const first = f.check(true);
    const second = f.check(true);
    resolvers[1]?.({ status: 'not-available' });
    resolvers[0]?.(available);
    await Promise.all([first, second]);
    expect(f.getState().open).toBe(false);
    expect(toasts).toEqual(['success:desktopUpdate.notAvailableToast']);
  });

  it('installs with progress, ignores closing meanwhile, and returns to available on failure', async () => {
    let fail: (error: Error) => void = () => undefined;
    const install = vi.fn((_u: DesktopUpdate, onProgress: (p: { contentLength: number | null; downloaded: number }) => void) => {
      onProgress({ contentLength: 10, downloaded: 5 });
      return new Promise<void>((_, reject) => (fail = reject));
    });
    const { flow: f, toasts } = flow({ install });
    await f.check(false);
    const running = f.install();
    expect(f.getState()).toMatchObject({ status: 'installing', progress: { downloaded: 5 } });
    f.close();
    expect(f.getState().open).toBe(true);
    fail(new Error('disk full'));
    await running;
    expect(f.getState()).toMatchObject({ status: 'available', open: true });
    expect(toasts).toEqual(['error:desktopUpdate.installFailedToast']);
  });
});
