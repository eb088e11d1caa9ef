// The update dialog's state machine, apart from React: idle → available (dialog open) →
// installing → (program restarts), back to available when installing fails.
import {
  checkDesktopUpdate,
  installDesktopUpdate,
  type DesktopUpdate,
  type DesktopUpdateCheckResult,
  type DownloadProgress,
  type UpdateInfo,
} from './desktopUpdate';
import { isDesktopAppShell } from '../../platform/appShell';

export type UpdateToastKey =
  | 'desktopUpdate.unsupportedToast'
  | 'desktopUpdate.notAvailableToast'
  | 'desktopUpdate.checkFailedToast'
  | 'desktopUpdate.installFailedToast';
export type UpdateToastTone = 'info' | 'success' | 'error';

export interface DesktopUpdateState {
  status: 'idle' | 'available' | 'installing';
  update: DesktopUpdate | null;
  updateInfo: UpdateInfo | null;
  open: boolean;
  progress: DownloadProgress | null;
}

export interface DesktopUpdateFlowDeps {
  isDesktop: () => boolean;
  check: () => Promise<DesktopUpdateCheckResult>;
  install: (update: DesktopUpdate, onProgress: (progress: DownloadProgress) => void) => Promise<void>;
  toast: (key: UpdateToastKey, tone: UpdateToastTone) => void;
}

export const INITIAL_UPDATE_STATE: DesktopUpdateState = { status: 'idle', update: null, updateInfo: null, open: false, progress: null };

export class DesktopUpdateFlow {
  private state: DesktopUpdateState = INITIAL_UPDATE_STATE;
  private readonly listeners = new Set<() => void>();
  private requestCounter = 0;

  constructor(private readonly deps: DesktopUpdateFlowDeps) {}

  getState = (): DesktopUpdateState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private set(next: Partial<DesktopUpdateState>): void {
    this.state = { ...this.state, ...next };
    for (const listener of [...this.listeners]) listener();
  }

  /** A silent check shows nothing unless it finds an update; a manual one always answers. */
  async check(manual: boolean): Promise<void> {
    if (!this.deps.isDesktop()) {
      if (manual) this.deps.toast('desktopUpdate.unsupportedToast', 'info');
      return;
    }
    this.requestCounter += 1;
    const request = this.requestCounter;
    let result: DesktopUpdateCheckResult;
    try {
      result = await this.deps.check();
    } catch {
      if (manual) this.deps.toast('desktopUpdate.checkFailedToast', 'error');
      return;
    }
    if (request !== this.requestCounter) return; // a later check overtook this one
    if (result.status !== 'available') {
      if (manual) this.deps.toast('desktopUpdate.notAvailableToast', 'success');
      return;
    }
    if (this.state.status === 'installing') return;
    this.set({ status: 'available', update: result.update, updateInfo: result.updateInfo, open: true, progress: null });
  }

  async install(): Promise<void> {
    const { status, update } = this.state;
    if (status !== 'available' || !update) return;
    this.set({ status: 'installing', progress: null });
    try {
      await this.deps.install(update, (progress) => this.set({ progress }));
    } catch {
      this.set({ status: 'available' });
      this.deps.toast('desktopUpdate.installFailedToast', 'error');
    }
  }

  /** Later, the close button, Escape or a click outside; ignored while installing. */
  close(): void {
    if (this.state.status === 'installing') return;
    this.set({ open: false });
  }
}

export function createDesktopUpdateFlow(toast: DesktopUpdateFlowDeps['toast']): DesktopUpdateFlow {
  return new DesktopUpdateFlow({ isDesktop: isDesktopAppShell, check: checkDesktopUpdate, install: installDesktopUpdate, toast });
}
