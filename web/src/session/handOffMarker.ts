// A sign-in link with an id code is exchanged without asking only when this client itself sent
// the user to sign in. Sending the user away leaves a one-time marker behind; the link that
// comes back consumes it.
//
// Desktop shell: every hand-off gets a value of its own, carried in the hand-off's return
// address (the callback link) and kept in local storage, since the program may have been
// restarted by the time the console calls back. A callback is admitted only when it carries a
// value that is still waiting; another site's callback, even one that arrives while a hand-off
// of ours is open, carries none.
// Web shell: the source is left by replacing the page, and the configured default source
// receives no return address to carry a value in, so the marker is this tab's session storage:
// a link opened in another tab or window finds none.

import { sessionEnvironment } from './sessionEnvironment';

const MARKER_KEY = 'vorn-front-sign-in-handoff';
/** The query parameter of the callback link that carries the hand-off's value. */
export const HAND_OFF_PARAM = 'handOff';
export const HAND_OFF_MARKER_TTL_MS = 10 * 60 * 1000;
/** Hand-offs the user may have started side by side (several clicks, several browser tabs). */
const MAX_WAITING = 4;

interface WaitingHandOff {
  value: string;
  at: number;
}

function storage(): Storage | null {
  try {
    return sessionEnvironment().desktop ? window.localStorage : window.sessionStorage;
  } catch {
    return null;
  }
}

function fresh(entry: WaitingHandOff, now: number): boolean {
  return now >= entry.at && now - entry.at <= HAND_OFF_MARKER_TTL_MS;
}

function readWaiting(now: number): WaitingHandOff[] {
  let parsed: unknown;
  try {
    parsed = JSON.parse(storage()?.getItem(MARKER_KEY) ?? '[]');
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed.filter(
    (entry: unknown): entry is WaitingHandOff =>
      typeof entry === 'object' &&
      entry !== null &&
      typeof (entry as WaitingHandOff).value === 'string' &&
      (entry as WaitingHandOff).value.length >= 16 &&
      Number.isFinite((entry as WaitingHandOff).at) &&
      fresh(entry as WaitingHandOff, now),
  );
}

function writeWaiting(entries: WaitingHandOff[]): void {
  try {
    if (entries.length === 0) storage()?.removeItem(MARKER_KEY);
    else storage()?.setItem(MARKER_KEY, JSON.stringify(entries.slice(-MAX_WAITING)));
  } catch {
    // Without the marker the returning link is simply confirmed by the user.
  }
}

function randomValue(): string {
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  return [...bytes].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** Records a hand-off that this client starts now; answers its one-time value. */
export function markHandOffStarted(now = Date.now()): string {
  const value = randomValue();
  writeWaiting([...readWaiting(now), { value, at: now }]);
  return value;
}

/** True, once, when the value belongs to a hand-off of ours started within the last ten minutes. */
export function consumeHandOff(value: string | null, now = Date.now()): boolean {
  const waiting = readWaiting(now);
  const match = value ? waiting.find((entry) => entry.value === value) : undefined;
  if (!match) return false;
  writeWaiting(waiting.filter((entry) => entry !== match));
  return true;
}

/** Web shell: true, once, when this tab sent the user to sign in within the last ten minutes. */
export function consumeAnyHandOff(now = Date.now()): boolean {
  const waiting = readWaiting(now);
  writeWaiting([]);
  return waiting.length > 0;
}

/** The hand-off value a callback link carries, or null. */
export function handOffValueOf(link: string): string | null {
  try {
    return new URL(link).searchParams.get(HAND_OFF_PARAM);
  } catch {
    return null;
  }
}

/** True when the callback link carries the value of a waiting hand-off; consumes it. */
export function consumeHandOffOf(link: string, now = Date.now()): boolean {
  return consumeHandOff(handOffValueOf(link), now);
}

/**
 * A hand-off address whose return address is the desktop callback link, with a fresh one-time
 * value added to that callback; any other address is answered as it is (and leaves no marker).
 */
export function bindHandOff(handOffUrl: string, callbackUrl: string, now = Date.now()): string {
  let url: URL;
  let returnUrl: URL;
  try {
    url = new URL(handOffUrl);
    returnUrl = new URL(url.searchParams.get('returnUrl') ?? '');
  } catch {
    return handOffUrl;
  }
  const callback = new URL(callbackUrl);
  if (returnUrl.protocol !== callback.protocol || returnUrl.host !== callback.host || returnUrl.pathname !== callback.pathname) {
    return handOffUrl;
  }
  returnUrl.searchParams.set(HAND_OFF_PARAM, markHandOffStarted(now));
  url.searchParams.set('returnUrl', returnUrl.href);
  return url.href;
}
