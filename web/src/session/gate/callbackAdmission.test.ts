// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { bindHandOff, HAND_OFF_MARKER_TTL_MS, markHandOffStarted } from '../handOffMarker';
import { overrideSessionEnvironment } from '../sessionEnvironment';
import {
  admitArrivingCallback,
  admitPageAddress,
  confirmPendingCallback,
  declinePendingCallback,
  resetPageAdmission,
  takeAdmittedCallback,
  useCallbackConfirmation,
} from './callbackAdmission';

const CALLBACK = 'vorn://auth/callback';
const HAND_OFF = `https://console.example/sso/handoff?client=vorn&reason=missing_session&returnUrl=${encodeURIComponent(`${CALLBACK}?consoleApi=https%3A%2F%2Fapi.example`)}`;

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

/** What the console sends back for a hand-off address: its return address plus a fresh id code. */
function consoleAnswer(handOffUrl: string): string {
  const back = new URL(new URL(handOffUrl).searchParams.get('returnUrl') ?? '');
  back.searchParams.set('idCode', 'c1');
  return back.href;
}

const pending = () => useCallbackConfirmation.getState().pendingLink;

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  declinePendingCallback();
  resetPageAdmission();
  overrideSessionEnvironment({ desktop: true });
});
afterEach(() => overrideSessionEnvironment(null));

describe('desktop: callback links and the hand-offs they belong to', () => {
  it('the callback of our own hand-off is taken at once, and only once', () => {
    const link = consoleAnswer(bindHandOff(HAND_OFF, CALLBACK));
    expect(new URL(link).searchParams.get('consoleApi')).toBe('https://api.example');
    expect(takeAdmittedCallback(inboxWith(link))).toBe(link);
    expect(takeAdmittedCallback(inboxWith(link))).toBeNull();
    expect(pending()).toBe(link);
  });

  it.each([
    ['no hand-off at all', () => consoleAnswer(HAND_OFF)],
    ['another site’s callback while a hand-off of ours is open', () => (bindHandOff(HAND_OFF, CALLBACK), consoleAnswer(HAND_OFF))],
    ['a made-up hand-off value', () => (bindHandOff(HAND_OFF, CALLBACK), `${CALLBACK}?handOff=${'0'.repeat(32)}&idCode=c1`)],
    ['an empty hand-off value', () => (bindHandOff(HAND_OFF, CALLBACK), `${CALLBACK}?handOff=&idCode=c1`)],
    ['a hand-off older than ten minutes', () => consoleAnswer(bindHandOff(HAND_OFF, CALLBACK, Date.now() - HAND_OFF_MARKER_TTL_MS - 1000))],
    ['a hand-off dated in the future', () => consoleAnswer(bindHandOff(HAND_OFF, CALLBACK, Date.now() + 60_000))],
  ])('holds the link for confirmation after %s', (_name, makeLink) => {
    const link = makeLink();
    const inbox = inboxWith(link);
    expect(takeAdmittedCallback(inbox)).toBeNull();
    expect(inbox.peek()).toBeNull();
    expect(pending()).toBe(link);
  });

  it('each of several open hand-offs admits its own callback once', () => {
    const first = consoleAnswer(bindHandOff(HAND_OFF, CALLBACK));
    const second = consoleAnswer(bindHandOff(HAND_OFF, CALLBACK));
    expect(takeAdmittedCallback(inboxWith(second))).toBe(second);
    expect(takeAdmittedCallback(inboxWith(first))).toBe(first);
    expect(takeAdmittedCallback(inboxWith(first))).toBeNull();
  });

  it('a marker without a hand-off value admits nothing', () => {
    markHandOffStarted();
    expect(takeAdmittedCallback(inboxWith(consoleAnswer(HAND_OFF)))).toBeNull();
  });

  it.each([
    ['another return address', 'https://console.example/sso/handoff?returnUrl=https%3A%2F%2Fapp.example%2F'],
    ['no return address', 'https://console.example/sso/handoff?client=vorn'],
    ['an unparsable address', 'not a url'],
  ])('a hand-off with %s is left as it is', (_name, url) => {
    expect(bindHandOff(url, CALLBACK)).toBe(url);
    expect(localStorage.length).toBe(0);
  });

  it('a confirmed link is what the next bootstrap takes', () => {
    const link = consoleAnswer(HAND_OFF);
    takeAdmittedCallback(inboxWith(link));
    expect(confirmPendingCallback()).toBe(true);
    expect(pending()).toBeNull();
    expect(takeAdmittedCallback(inboxWith(null))).toBe(link);
    expect(takeAdmittedCallback(inboxWith(null))).toBeNull();
  });

  it('a declined link is dropped', () => {
    takeAdmittedCallback(inboxWith(consoleAnswer(HAND_OFF)));
    declinePendingCallback();
    expect(confirmPendingCallback()).toBe(false);
    expect(takeAdmittedCallback(inboxWith(null))).toBeNull();
  });

  it('an arriving link restarts the gate only when it belongs to our hand-off', () => {
    const foreign = consoleAnswer(HAND_OFF);
    expect(admitArrivingCallback(inboxWith(foreign))).toBe(false);
    expect(pending()).toBe(foreign);
    declinePendingCallback();
    const own = consoleAnswer(bindHandOff(HAND_OFF, CALLBACK));
    expect(admitArrivingCallback(inboxWith(own))).toBe(true);
    expect(pending()).toBeNull();
    expect(takeAdmittedCallback(inboxWith(null))).toBe(own);
  });
});

describe('web: the page address with an id code', () => {
  beforeEach(() => overrideSessionEnvironment({ desktop: false }));

  it.each([
    ['no id code', '/agents?sessionScope=s:w', false, true],
    ['an id code after this tab left for the source', '/agents?idCode=c1&consoleApi=x', true, true],
    ['an id code nobody asked for', '/agents?idCode=c1', false, false],
    ['an id code (snake case) nobody asked for', '/agents?id_code=c1', false, false],
  ])('%s: runs at once %s', (_name, address, marked, admitted) => {
    if (marked) markHandOffStarted();
    expect(admitPageAddress(address)).toBe(admitted);
    expect(pending()).toBe(admitted ? null : address);
  });

  it('the marker is this tab’s, one-time, and ten minutes at most', () => {
    markHandOffStarted(Date.now() - HAND_OFF_MARKER_TTL_MS - 1000);
    expect(admitPageAddress('/?idCode=c1')).toBe(false);
    resetPageAdmission();
    markHandOffStarted();
    expect(localStorage.length).toBe(0);
    expect(admitPageAddress('/?idCode=c1')).toBe(true);
    resetPageAdmission();
    expect(admitPageAddress('/?idCode=c2')).toBe(false);
  });

  it('is decided once per page load', () => {
    markHandOffStarted();
    expect(admitPageAddress('/?idCode=c1')).toBe(true);
    expect(admitPageAddress('/?idCode=c1')).toBe(true);
  });
});
