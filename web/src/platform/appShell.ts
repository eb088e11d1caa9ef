// Which shell the page runs in. Boot points this at the computed configuration; until then
// the page counts as the web shell unless told otherwise.

let resolveIsDesktop: () => boolean = () => false;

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
