import { create } from 'zustand';

import { consumeAnyHandOff, consumeHandOffOf } from '../handOffMarker';
import { parseBootstrapParams } from '../scopeAddress';

// A sign-in link with an id code that this client did not ask for could be someone else's
// session pushed at the user. Such a link waits here until the user confirms it; until then the
// current session, and every stored scope, stays as it is. Desktop shell: the link asked for
// carries the value of one of our hand-offs. Web shell: the link is the page's own address, and
// this tab left for the source itself shortly before.

interface CallbackConfirmationState {
  pendingLink: string | null;
}

export const useCallbackConfirmation = create<CallbackConfirmationState>()(() => ({ pendingLink: null }));

/** The link the next bootstrap takes without asking again (admitted on arrival, or confirmed). */
let admittedLink: string | null = null;

interface CallbackInbox {
  take(): string | null;
}

function holdForConfirmation(link: string): void {
  useCallbackConfirmation.setState({ pendingLink: link });
}

/** Desktop shell: the callback link the next bootstrap may use, or null; an unasked-for link waits for the user. */
export function takeAdmittedCallback(inbox: CallbackInbox): string | null {
  if (admittedLink) {
    const link = admittedLink;
    admittedLink = null;
    return link;
  }
  const link = inbox.take();
  if (!link) return null;
  if (consumeHandOffOf(link)) return link;
  holdForConfirmation(link);
  return null;
}

/**
 * Desktop shell: decides what a newly arrived callback does: true when the gate should start
 * over with it now, false when it was set aside for the user to confirm.
 */
export function admitArrivingCallback(inbox: CallbackInbox): boolean {
  const link = inbox.take();
  if (!link) return false;
  if (consumeHandOffOf(link)) {
    admittedLink = link;
    return true;
  }
  holdForConfirmation(link);
  return false;
}

/**
 * Web shell: true when the bootstrap may run from the page address now. An address with an id
 * code that this tab did not ask for waits for the user. Decided once per page load: the marker
 * is one-time, and the bootstrap cleans the address afterwards.
 */
export function admitPageAddress(address: string): boolean {
  pageAdmission ??= admitPageAddressNow(address);
  return pageAdmission;
}

let pageAdmission: boolean | null = null;

function admitPageAddressNow(address: string): boolean {
  if (!parseBootstrapParams(address).idCode) return true;
  if (consumeAnyHandOff()) return true;
  holdForConfirmation(address);
  return false;
}

/** Forgets the page-load decision; for tests that simulate a fresh page. */
export function resetPageAdmission(): void {
  pageAdmission = null;
  admittedLink = null;
}

/** The user accepted the waiting link: the next bootstrap runs from it. */
export function confirmPendingCallback(): boolean {
  const link = useCallbackConfirmation.getState().pendingLink;
  if (!link) return false;
  admittedLink = link;
  useCallbackConfirmation.setState({ pendingLink: null });
  return true;
}

export function declinePendingCallback(): void {
  useCallbackConfirmation.setState({ pendingLink: null });
}
