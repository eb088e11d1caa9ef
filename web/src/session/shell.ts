import { getDesktopIpc } from '../platform/ipc';

/** True inside the desktop shell. */
export function isDesktopShell(): boolean {
  return getDesktopIpc() !== undefined;
}
