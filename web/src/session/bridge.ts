// The desktop bridge as the session code uses it, behind one object so tests can watch it.
import { openExternal } from '../platform';

/** The sign-in callback link of the desktop shell, where a console hands the user back. */
export const AUTH_CALLBACK_URL = 'vorn://auth/callback';

export const desktopBridge = {
  openExternal: (url: string): Promise<boolean> => openExternal(url),
};
