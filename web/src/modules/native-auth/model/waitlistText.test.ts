import { describe, expect, it } from 'vitest';

import { waitlistText } from './waitlistText';

const SCHEDULED = {
  registration_mode: 'waitlist' as const,
  waitlist_start_date: '2026-12-20',
  waitlist_draw_time: '10:00',
  waitlist_timezone: 'Asia/Shanghai',
  waitlist_daily_quota: 200,
};

describe('waitlistText', () => {
  it.each([
    ['waiting, scheduled', { waitlist_status: 'waiting' }, SCHEDULED, 'waitlistWaiting', 'waitlistSchedule', true, 'activateInvite'],
    ['waiting, no quota', { waitlist_status: 'waiting' }, { ...SCHEDULED, waitlist_daily_quota: undefined }, 'waitlistWaiting', 'waitlistUnscheduled', true, 'activateInvite'],
    ['invited, mail failed', { waitlist_status: 'invited', email_status: 'failed' }, SCHEDULED, 'waitlistInvited', 'waitlistMailFailed', true, 'activateInvite'],
    ['invited, mail accepted', { waitlist_status: 'invited', email_status: 'accepted' }, SCHEDULED, 'waitlistInvited', 'waitlistMailAccepted', true, 'activateInvite'],
    ['invited, mail pending', { waitlist_status: 'invited', email_status: 'queued' }, SCHEDULED, 'waitlistInvited', 'waitlistMailPending', true, 'activateInvite'],
    ['open registration', { waitlist_status: 'waiting' }, { ...SCHEDULED, registration_mode: 'open' as const }, 'waitlistOpenTitle', 'waitlistOpenHint', false, 'continueActivation'],
    ['activating', { waitlist_status: 'activating' }, SCHEDULED, 'waitlistActivating', 'waitlistOpening', false, 'continueActivation'],
    ['activated', { waitlist_status: 'activated' }, SCHEDULED, 'waitlistReady', 'waitlistComplete', false, 'continueWorkspace'],
    ['no status', {}, null, 'waitlistActivating', 'waitlistMailPending', false, 'continueActivation'],
  ] as const)('%s', (_name, session, policy, title, text, needsCode, submit) => {
    const result = waitlistText({ ...session, masked_email: 'a***@example.com' }, policy);
    expect([result.titleKey, result.textKey, result.needsCode, result.submitKey]).toEqual([title, text, needsCode, submit]);
  });

  it('fills the schedule placeholders from the policy', () => {
    const { values } = waitlistText({ waitlist_status: 'waiting', masked_email: 'a***@example.com' }, SCHEDULED);
    expect(values).toEqual({ email: 'a***@example.com', date: '2026-12-20', time: '10:00', zone: 'Asia/Shanghai', quota: '200' });
  });

  it('shows an activation that enters a workspace as activating', () => {
    expect(waitlistText({ waitlist_status: 'invited' }, SCHEDULED, 'activating').titleKey).toBe('waitlistActivating');
  });
});
