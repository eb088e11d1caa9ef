import { setEnvelopeTokenProvider, setEnvelopeWorkspaceProvider } from '../../api';
import { enableBuiltInApiMocks } from '../../api/mock/builtInApiMocks';
import {
  composeHttpErrorToast,
  isAuthExpiredError,
  setAcceptLanguageProvider,
  setAuthExpiredNotifier,
  setErrorNotifier,
  type HttpError,
} from '../../http';
import { currentLocale, t, toBackendLanguageTag } from '../../i18n';
import { toast } from '../../ui';
import { canReauth, scheduleReauth } from '../reauth';
import { useSessionStore } from '../sessionStore';

export const REAUTH_TOAST_DURATION_MS = 1500;

/**
 * The interface language of every request and the two global sinks. Every page needs them,
 * the public ones included, so the providers install them for the whole application.
 */
export function installHttpSinks(): void {
  setAcceptLanguageProvider(() => toBackendLanguageTag(currentLocale()));
  setAuthExpiredNotifier(({ error }) => onSessionExpired(error));
  setErrorNotifier(({ error }) => onRequestFailed(error));
}

export function removeHttpSinks(): void {
  setAcceptLanguageProvider(null);
  setAuthExpiredNotifier(null);
  setErrorNotifier(null);
}

/**
 * Every request reads the interface language, the session token and the workspace at send
 * time. Only the gate installs the session's token and workspace: public pages send neither.
 */
export function installRequestProviders(): void {
  installHttpSinks();
  setEnvelopeTokenProvider(() => useSessionStore.getState().authToken);
  setEnvelopeWorkspaceProvider(() => useSessionStore.getState().currentWorkspaceUuid);
  // Calls that want the in-page backend wait for it; with the switch on it starts loading now.
  enableBuiltInApiMocks().catch(() => undefined);
}

/** The session-expired sink: one re-authentication per page life, announced once. */
export function onSessionExpired(error: HttpError): void {
  if (!scheduleReauth()) return;
  toast.error(t('httpError.unauthorizedReauthTitle'), {
    description: t('httpError.unauthorizedReauthDescription', { defaultValue: error.message }),
    duration: REAUTH_TOAST_DURATION_MS,
  });
}

/** The ordinary error toast of an expired session is replaced by the re-authentication notice. */
export function suppressesErrorToast(error: unknown): boolean {
  if (!isAuthExpiredError(error)) return false;
  return canReauth() || useSessionStore.getState().bootstrapStatus === 'redirecting';
}

/** The error toast sink: every failed request the caller did not silence. */
export function onRequestFailed(error: HttpError): void {
  if (suppressesErrorToast(error)) return;
  const content = composeHttpErrorToast(error, (key, options) => String(t(key, options)));
  toast.error(content.title, { description: content.description, details: content.details });
}
