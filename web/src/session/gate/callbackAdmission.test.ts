// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from 'vitest';

import { HAND_OFF_MARKER_TTL_MS, markHandOffStarted } from '../handOffMarker';
import { admitArrivingCallback, confirmPendingCallback, declinePendingCallback, takeAdmittedCallback, useCallbackConfirmation } from './callbackAdmission';

const LINK = 'vorn://auth/callback?idCode=c1';

function inboxWith(link: string | null) {
  let slot = link;
  return {
    take: () => {
      const taken = slot;
      slot = null;
      return taken;
    },
    peek: () => slot,
  };
}

beforeEach(() => {
  localStorage.clear();
  declinePendingCallback();
});

describe('admitting sign-in callback links', () => {
  it('takes a link at once after a hand-off this client started, and only once', () => {
    markHandOffStarted();
    expect(takeAdmittedCallback(inboxWith(LINK))).toBe(LINK);
    expect(takeAdmittedCallback(inboxWith(LINK))).toBeNull();
    expect(useCallbackConfirmation.getState().pendingLink).toBe(LINK);
  });

  it.each([
    ['no hand-off at all', null],
    ['a hand-off older than ten minutes', Date.now() - HAND_OFF_MARKER_TTL_MS - 1000],
    ['a marker from the future', Date.now() + 60_000],
  ])('holds a link for confirmation after %s', (_name, startedAt) => {
    if (startedAt !== null) markHandOffStarted(startedAt);
    const inbox = inboxWith(LINK);
    expect(takeAdmittedCallback(inbox)).toBeNull();
    expect(inbox.peek()).toBeNull();
    expect(useCallbackConfirmation.getState().pendingLink).toBe(LINK);
  });

  it('a confirmed link is what the next bootstrap takes', () => {
    takeAdmittedCallback(inboxWith(LINK));
    expect(confirmPendingCallback()).toBe(true);
    expect(useCallbackConfirmation.getState().pendingLink).toBeNull();
    expect(takeAdmittedCallback(inboxWith(null))).toBe(LINK);
    expect(takeAdmittedCallback(inboxWith(null))).toBeNull();
  });

  it('a declined link is dropped', () => {
    takeAdmittedCallback(inboxWith(LINK));
    declinePendingCallback();
    expect(confirmPendingCallback()).toBe(false);
    expect(takeAdmittedCallback(inboxWith(null))).toBeNull();
  });

  it('an arriving link restarts the gate only after a recent hand-off', () => {
    const inbox = inboxWith(LINK);
    expect(admitArrivingCallback(inbox)).toBe(false);
    expect(useCallbackConfirmation.getState().pendingLink).toBe(LINK);
    declinePendingCallback();
    markHandOffStarted();
    const second = inboxWith(LINK);
    expect(admitArrivingCallback(second)).toBe(true);
    expect(second.peek()).toBe(LINK);
  });
});
