export { getDesktopIpc, invoke, listen, bytesToBase64, base64ToBytes, DesktopUnavailableError, type DesktopIpc } from './ipc';
export { isDesktopAppShell, setDesktopShellResolver } from './appShell';
export { isAuthCallbackUrl, AuthCallbackInbox, authCallbackInbox } from './authCallback';
export { listenDeepLinks, openExternal, getAppVersion } from './desktopBridge';
export { installExternalLinkInterceptor, externalLinkTarget } from './externalLinks';
export { ExternalLinkInterceptor } from './ExternalLinkInterceptor';
