import type { AuthSession, AuthSitesReply, WaitlistStatus } from '../api/authSchemas';

export interface WaitlistText {
  titleKey: string;
  textKey: string;
  values: Record<string, string>;
  needsCode: boolean;
  submitKey: 'activateInvite' | 'continueWorkspace' | 'continueActivation';
}

/** Title, text and action of the waitlist panel for a session and the site's policy. */
export function waitlistText(
  session: Pick<AuthSession, 'waitlist_status' | 'email_status' | 'masked_email'>,
  policy: Pick<AuthSitesReply, 'registration_mode' | 'waitlist_start_date' | 'waitlist_draw_time' | 'waitlist_timezone' | 'waitlist_daily_quota'> | null,
  statusOverride?: WaitlistStatus,
): WaitlistText {
  const status = statusOverride ?? session.waitlist_status;
  const open = policy?.registration_mode === 'open';
  const queued = status === 'waiting' || status === 'invited';
  const values = {
    email: session.masked_email ?? '',
    date: policy?.waitlist_start_date ?? '',
    time: policy?.waitlist_draw_time ?? '',
    zone: policy?.waitlist_timezone ?? '',
    quota: policy?.waitlist_daily_quota === undefined ? '' : String(policy.waitlist_daily_quota),
  };
  const titleKey =
    open && queued
      ? 'waitlistOpenTitle'
      : status === 'waiting'
        ? 'waitlistWaiting'
        : status === 'invited'
          ? 'waitlistInvited'
          : status === 'activated'
            ? 'waitlistReady'
            : 'waitlistActivating';
  let textKey: string;
  if (open && queued) textKey = 'waitlistOpenHint';
  else if (status === 'waiting') {
    const scheduled = values.date !== '' && values.time !== '' && values.zone !== '' && values.quota !== '';
    textKey = scheduled ? 'waitlistSchedule' : 'waitlistUnscheduled';
  } else if (status === 'activating') textKey = 'waitlistOpening';
  else if (status === 'activated') textKey = 'waitlistComplete';
  else if (session.email_status === 'failed') textKey = 'waitlistMailFailed';
  else if (session.email_status === 'accepted') textKey = 'waitlistMailAccepted';
  else textKey = 'waitlistMailPending';
  const needsCode = queued && !open;
  const submitKey = needsCode ? 'activateInvite' : status === 'activated' ? 'continueWorkspace' : 'continueActivation';
  return { titleKey, textKey, values, needsCode, submitKey };
}
