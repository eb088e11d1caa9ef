import { useLayoutEffect } from 'react';

import { isDesktopAppShell } from './appShell';
import { installExternalLinkInterceptor } from './externalLinks';

/** Mounted once by the providers: in the desktop shell, external links open in the system browser. */
export function ExternalLinkInterceptor(): null {
  useLayoutEffect(() => {
    if (!isDesktopAppShell()) return undefined;
    return installExternalLinkInterceptor(document);
  }, []);
  return null;
}
