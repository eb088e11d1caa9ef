// A sign-in callback link is taken without asking only when this client itself sent the user to
// sign in shortly before. Starting a hand-off leaves this one-time marker; the first callback
// that finds it fresh consumes it. The marker holds no secret, only the time of the hand-off.

const MARKER_KEY = 'vorn-front-sign-in-handoff';
export const HAND_OFF_MARKER_TTL_MS = 10 * 60 * 1000;

export function markHandOffStarted(now = Date.now()): void {
  try {
    window.localStorage.setItem(MARKER_KEY, String(now));
  } catch {
    // Without the marker the next callback is simply confirmed by the user.
  }
}

/** True when a hand-off was started within the last ten minutes; leaves the marker in place. */
export function handOffMarkerFresh(now = Date.now()): boolean {
  let startedAt: number;
  try {
    startedAt = Number(window.localStorage.getItem(MARKER_KEY));
  } catch {
    return false;
  }
  return Number.isFinite(startedAt) && startedAt > 0 && now >= startedAt && now - startedAt <= HAND_OFF_MARKER_TTL_MS;
}

/** True, once, when a hand-off was started within the last ten minutes. */
export function consumeHandOffMarker(now = Date.now()): boolean {
  const fresh = handOffMarkerFresh(now);
  try {
    window.localStorage.removeItem(MARKER_KEY);
  } catch {
    // Nothing to remove.
  }
  return fresh;
}
