// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { resetStartupFailureForTests, showStartupFailure } from './startupFailureScreen';
import { invokeShellCommand, startupDiagnostics, startupFailureMessage } from './startupReports';

type Host = { __KEPH_IPC__?: { invoke: ReturnType<typeof vi.fn> } };

function installBridge(invoke: (name: string, args?: unknown) => Promise<unknown>) {
  const fn = vi.fn(invoke);
  (window as unknown as Host).__KEPH_IPC__ = { invoke: fn };
  return fn;
}

afterEach(() => {
  delete (window as unknown as Host).__KEPH_IPC__;
});

describe('startup reports', () => {
  it.each([
    [new TypeError('x is undefined'), 'TypeError: x is undefined'],
    ['plain text', 'plain text'],
    [{ code: 1 }, 'Unknown startup failure'],
    [undefined, 'Unknown startup failure'],
  ])('startupFailureMessage(%j)', (value, expected) => {
    expect(startupFailureMessage(value)).toBe(expected);
  });

  it.each([
    ['thrown string', 'boom', 'name: Error\nmessage: boom'],
    ['non-error object', { a: 1 }, 'name: Error\nmessage: Unknown startup failure'],
    ['error object', new RangeError('bad'), 'name: RangeError\nmessage: bad'],
  ])('diagnostics of a %s', (_name, value, head) => {
    const text = startupDiagnostics(value, '', new Date('2026-01-02T03:04:05.006Z'));
    expect(text).toBe(`${head}\npath: /\ntimestamp: 2026-01-02T03:04:05.006Z`);
  });

  it.each([
    ['no bridge', null, false],
    ['answer true', async () => true, true],
    ['answer null', async () => null, true],
    ['answer false', async () => false, false],
    ['rejected', async () => Promise.reject(new Error('no')), false],
  ])('invokeShellCommand with %s', async (_name, handler, expected) => {
    if (handler) installBridge(handler);
    await expect(invokeShellCommand('report_frontend_ready')).resolves.toBe(expected);
  });
});

describe('showStartupFailure', () => {
  beforeEach(() => {
    resetStartupFailureForTests();
    document.body.innerHTML = '<div id="root"><p class="app-content">app</p></div>';
    localStorage.clear();
  });

  const buttons = () => Array.from(document.querySelectorAll<HTMLButtonElement>('#root button')).map((b) => b.dataset.action);

  it('replaces the root, shows two buttons in a browser and reports nothing', () => {
    showStartupFailure(new Error('broken'));
    expect(document.querySelector('#root [data-startup-recovery]')).not.toBeNull();
    expect(document.querySelector('#root .app-content')).toBeNull();
    expect(buttons()).toEqual(['reload', 'copy-diagnostic']);
    expect(document.querySelector('.app-bootstrap__detail')?.textContent).toContain('message: broken');
  });

  it('reports the first failure once to the desktop shell and offers the update check', async () => {
    const invoke = installBridge(async () => true);
    showStartupFailure('first');
    showStartupFailure('second');
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke).toHaveBeenCalledWith('report_frontend_startup_failed', { message: 'first' });
    expect(buttons()).toEqual(['reload', 'copy-diagnostic', 'check-update']);
  });

  it('shows the update outcome and sends a new request per press', async () => {
    const answers = [true, false];
    const invoke = installBridge(async (name) => (name === 'request_desktop_recovery_update' ? answers.shift() : true));
    showStartupFailure(new Error('x'));
    const update = document.querySelector<HTMLButtonElement>('[data-action="check-update"]')!;
    const status = document.querySelector('.startup-recovery__status')!;
    update.click();
    expect(update.disabled).toBe(true);
    await vi.waitFor(() => expect(update.disabled).toBe(false));
    const first = status.textContent;
    update.click();
    await vi.waitFor(() => expect(status.textContent).not.toBe(first));
    expect(invoke.mock.calls.filter(([name]) => name === 'request_desktop_recovery_update')).toHaveLength(2);
  });

  it.each([
    ['en-GB', 'Application startup failed'],
    ['fr-FR', '应用启动失败'],
  ])('speaks English only to an English browser (%s)', (language, title) => {
    vi.spyOn(navigator, 'language', 'get').mockReturnValue(language);
    showStartupFailure(new Error('x'));
    expect(document.querySelector('.app-bootstrap__loading-title')?.textContent).toBe(title);
  });

  it('uses the stored dark theme even when the system prefers light', () => {
    localStorage.setItem('vorn-front-theme', 'dark');
    showStartupFailure(new Error('x'));
    expect(document.documentElement.getAttribute('data-theme')).toBe('dark');
  });

  it('reports a failed copy when the clipboard refuses', async () => {
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { writeText: () => Promise.reject(new Error('denied')) },
    });
    vi.spyOn(navigator, 'language', 'get').mockReturnValue('en-US');
    showStartupFailure(new Error('x'));
    document.querySelector<HTMLButtonElement>('[data-action="copy-diagnostic"]')!.click();
    await vi.waitFor(() =>
      expect(document.querySelector('.startup-recovery__status')?.textContent).toBe(
        'Automatic copy failed. Select and copy the diagnostics manually',
      ),
    );
  });
});
