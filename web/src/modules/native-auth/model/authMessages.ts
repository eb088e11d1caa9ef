// Which text of the account pages names each failure, workspace reason and SMS result.

export const authErrorMessageKeys: Readonly<Record<string, string>> = {
  invalid_credentials: 'incorrectCredentials',
  sms_code_invalid: 'incorrectSmsCode',
  login_rate_limited: 'rateLimited',
  account_registration_rejected: 'accountRegistrationRejected',
  invalid_registration_parameters: 'invalidRegistration',
  func_auth_unconfigured: 'registrationUnavailable',
  registration_unavailable: 'registrationUnavailable',
  registration_conflict: 'registrationConflict',
  registration_pending: 'registrationPending',
  workspace_not_ready: 'workspaceNotReady',
  workspace_initialization_pending: 'workspaceNotReady',
  invalid_login_session: 'sessionExpired',
  login_session_expired: 'sessionExpired',
  invalid_login_csrf: 'sessionExpired',
  invite_code_invalid: 'inviteInvalid',
  invite_session_expired: 'inviteSessionExpired',
  invite_rate_limited: 'inviteLimited',
  login_request_in_progress: 'inviteInProgress',
  workspace_list_failed: 'workspaceListFailed',
};

export const SESSION_EXPIRY_CODES: readonly string[] = ['login_session_expired', 'invalid_login_session', 'invalid_login_csrf'];

export const workspaceReasonMessageKeys: Readonly<Record<string, string>> = {
  workspace_ip_restricted: 'workspaceIpRestricted',
  workspace_locked: 'workspaceLocked',
  workspace_initializing: 'workspaceInitializing',
  owner_limit_reached: 'workspaceOwnerLimit',
};

export type SmsDeliveryResult = 'accepted' | 'limited' | 'unavailable' | 'unknown';

export const smsDeliveryMessageKeys: Readonly<Record<SmsDeliveryResult, { key: string; tone: 'success' | 'error' }>> = {
  accepted: { key: 'codeSent', tone: 'success' },
  limited: { key: 'smsLimited', tone: 'error' },
  unavailable: { key: 'smsUnavailable', tone: 'error' },
  unknown: { key: 'smsUnconfirmed', tone: 'error' },
};

/** The delivery result that a failed code request names, or null for any other failure. */
export function smsDeliveryResultOf(errorCode: string | null): SmsDeliveryResult | null {
  if (errorCode === 'sms_rate_limited') return 'limited';
  if (errorCode === 'sms_not_configured') return 'unavailable';
  if (errorCode === 'sms_delivery_unconfirmed') return 'unknown';
  return null;
}

function own(table: Readonly<Record<string, string>>, code: string): string | undefined {
  return Object.prototype.hasOwnProperty.call(table, code) ? table[code] : undefined;
}

/** The toast title of a failure: its own text, else by where the page stands. */
export function authErrorMessageKey(code: string, context: { hasSite: boolean; state: string }): string {
  const known = own(authErrorMessageKeys, code);
  if (known) return known;
  if (!context.hasSite) return 'noSites';
  return context.state === 'workspace_required' ? 'workspaceEntryFailed' : 'requestFailed';
}

export function workspaceReasonMessageKey(reason: string | null | undefined): string {
  return (reason && own(workspaceReasonMessageKeys, reason)) || 'workspaceUnavailable';
}
