import { create } from 'zustand';

import { consumeHandOffMarker, handOffMarkerFresh } from '../handOffMarker';

// A sign-in callback link that this client did not ask for (no fresh hand-off marker) could be
// someone else's session pushed at the user. Such a link is held here until the user confirms
// it; until then the current session, and every stored scope, stays as it is.

interface CallbackConfirmationState {
  pendingLink: string | null;
}

export const useCallbackConfirmation = create<CallbackConfirmationState>()(() => ({ pendingLink: null }));

let confirmedLink: string | null = null;

interface CallbackInbox {
  take(): string | null;
}

/** The callback link the next bootstrap may use, or null; an unasked-for link waits for the user. */
export function takeAdmittedCallback(inbox: CallbackInbox): string | null {
  if (confirmedLink) {
    const link = confirmedLink;
    confirmedLink = null;
    return link;
  }
  const link = inbox.take();
  if (!link) return null;
  if (consumeHandOffMarker()) return link;
  useCallbackConfirmation.setState({ pendingLink: link });
  return null;
}

/**
 * Decides what a newly arrived callback does: true when the gate should start over with it now,
 * false when it was set aside for the user to confirm.
 */
export function admitArrivingCallback(inbox: CallbackInbox): boolean {
  if (handOffMarkerFresh()) return true;
  const link = inbox.take();
  if (link) useCallbackConfirmation.setState({ pendingLink: link });
  return false;
}

/** The user accepted the waiting link: the next bootstrap runs from it. */
export function confirmPendingCallback(): boolean {
  const link = useCallbackConfirmation.getState().pendingLink;
  if (!link) return false;
  confirmedLink = link;
  useCallbackConfirmation.setState({ pendingLink: null });
  return true;
}

export function declinePendingCallback(): void {
  useCallbackConfirmation.setState({ pendingLink: null });
}
