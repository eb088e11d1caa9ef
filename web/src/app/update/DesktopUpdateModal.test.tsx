// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { i18n } from '../../i18n';
import { setDesktopShellResolver } from '../../platform/appShell';
import { ToastProvider } from '../../ui';
import { DesktopUpdateFlow } from './DesktopUpdateFlow';
import { requestDesktopUpdateCheck, type DesktopUpdateCheckResult, type DownloadProgress } from './desktopUpdate';
import { DesktopUpdateModal } from './DesktopUpdateModal';

const available = (body: string | null, currentVersion: string | null): DesktopUpdateCheckResult => ({
  status: 'available',
  update: { rid: 1, version: '0.2.0', currentVersion, body, date: null },
  updateInfo: { version: '0.2.0', currentVersion, body, date: null },
});

let report: (progress: DownloadProgress) => void = () => undefined;
let finishInstall: () => void = () => undefined;

function renderModal(answers: DesktopUpdateCheckResult[]) {
  const toasts: string[] = [];
  const flow = new DesktopUpdateFlow({
    isDesktop: () => true,
    check: async () => answers.shift() ?? { status: 'not-available' },
    install: (_update, onProgress) => {
      report = onProgress;
      return new Promise<void>((resolve) => (finishInstall = resolve));
    },
    toast: (key) => toasts.push(key),
  });
  render(
    <ToastProvider>
      <DesktopUpdateModal flow={flow} />
    </ToastProvider>,
  );
  return toasts;
}

beforeAll(async () => {
  await i18n.changeLanguage('en-US');
});
beforeEach(() => setDesktopShellResolver(() => true));
afterEach(() => {
  cleanup();
  setDesktopShellResolver(() => false);
});

describe('DesktopUpdateModal', () => {
  it('opens after mount with the new version, the running version and the notes', async () => {
    renderModal([available('Faster streams', '0.1.84')]);
    expect(await screen.findByRole('dialog', { name: 'New version available' })).toBeTruthy();
    expect(screen.getByText('0.2.0')).toBeTruthy();
    expect(screen.getByText('Current version: 0.1.84')).toBeTruthy();
    expect(screen.getByText('Release notes')).toBeTruthy();
    expect(screen.getByText('Faster streams')).toBeTruthy();
  });

  it('hides the notes and the running version when they are unknown', async () => {
    renderModal([available(null, null)]);
    await screen.findByRole('dialog');
    expect(screen.queryByText('Release notes')).toBeNull();
    expect(screen.queryByText(/Current version/)).toBeNull();
  });

  it('shows the download progress while installing and locks the dialog', async () => {
    renderModal([available('n', '0.1.84')]);
    await screen.findByRole('dialog');
    fireEvent.click(screen.getByRole('button', { name: 'Download and install' }));
    expect(screen.getByText('Downloading update package')).toBeTruthy();
    const bar = document.querySelector<HTMLElement>('.desktop-update-modal__bar');
    expect(bar?.style.width).toBe('24%');
    act(() => report({ contentLength: 1000, downloaded: 333 }));
    expect(screen.getByText('Downloading 33%')).toBeTruthy();
    expect(bar?.style.width).toBe('33%');
    expect((screen.getByRole('button', { name: 'Installing...' }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Later' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(screen.getByRole('dialog')).toBeTruthy();
    await act(async () => finishInstall());
  });

  it('answers a manual check from the window event', async () => {
    const toasts = renderModal([{ status: 'not-available' }, { status: 'not-available' }]);
    await act(async () => requestDesktopUpdateCheck());
    expect(toasts).toEqual(['desktopUpdate.notAvailableToast']);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('in a browser, answers a manual check with a toast and never shows the dialog', async () => {
    setDesktopShellResolver(() => false);
    render(
      <ToastProvider>
        <DesktopUpdateModal />
      </ToastProvider>,
    );
    await act(async () => requestDesktopUpdateCheck());
    expect(await screen.findByText('Desktop updates are not available in this environment')).toBeTruthy();
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
