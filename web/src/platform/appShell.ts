// Which shell the page runs in: the configuration's `appShell`. Tests may point it elsewhere.
import { isDesktopShell } from '../config';

let resolveIsDesktop: () => boolean = isDesktopShell;

export function setDesktopShellResolver(resolver: () => boolean): void {
  resolveIsDesktop = resolver;
}

/** True when the configuration's `appShell` is the desktop shell. */
export function isDesktopAppShell(): boolean {
  try {
    return resolveIsDesktop();
  } catch {
    return false;
  }
}
