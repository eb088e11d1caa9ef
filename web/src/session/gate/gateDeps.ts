import { exchangeAuthToken, fetchCurrentUser } from '../../api';
import { errorGuidanceFor, isAuthExpiredError } from '../../http';
import { authCallbackInbox } from '../../platform';
import { currentPageHref, replaceInAppAddress } from '../pageAddress';
import { isDesktopShell } from '../sessionEnvironment';
import type { BootstrapDeps } from './bootstrapRun';
import { takeAdmittedCallback } from './callbackAdmission';
import { httpErrorDiagnostics } from './diagnostics';
import { installRequestProviders } from './requestProviders';

/** The bootstrap wired to the backend, the page address and the desktop callback inbox. */
export function bootstrapDeps(): BootstrapDeps {
  const desktop = isDesktopShell();
  return {
    takeCallbackLink: () => (desktop ? takeAdmittedCallback(authCallbackInbox) : null),
    pageAddress: () => currentPageHref() ?? '/',
    replaceAddress: replaceInAppAddress,
    installRequestProviders,
    // The desktop error card shows every detail, so the exchange raises no toast there.
    exchangeAuthToken: (query) => exchangeAuthToken({ ...query }, { showErrorToast: !desktop }),
    fetchCurrentUser: (token) => fetchCurrentUser({}, { authToken: token, showErrorToast: false }),
    isAuthExpiredError,
    diagnostics: httpErrorDiagnostics,
    guidance: errorGuidanceFor,
  };
}
