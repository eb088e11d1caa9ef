import type { ReactNode } from 'react';

export type ToastTone = 'info' | 'success' | 'error' | 'warning';

export interface ToastDetails {
  label: string;
  closeLabel: string;
  content: string;
}

export interface ToastInput {
  title: ReactNode;
  description?: ReactNode;
  tone?: ToastTone;
  duration?: number;
  details?: ToastDetails;
}

export const ERROR_TOAST_DURATION_MS = 5_000;
export const DEFAULT_TOAST_DURATION_MS = 1_500;

/** Milliseconds until the toast leaves by itself, or null when it stays until dismissed. */
export function effectiveToastDuration(input: Pick<ToastInput, 'duration' | 'tone'>): number | null {
  const duration =
    input.duration ?? (input.tone === 'error' ? ERROR_TOAST_DURATION_MS : DEFAULT_TOAST_DURATION_MS);
  return duration === 0 || !Number.isFinite(duration) ? null : duration;
}

let counter = 0;

/** "toast-" and a page-wide counter that starts at 0. */
export function nextToastId(): string {
  const id = `toast-${counter}`;
  counter += 1;
  return id;
}

/** The dialog a toast belongs to: the one holding focus, else the first open visible one. */
export function findDialogContext(doc: Document = document): HTMLElement | null {
  const selector = '[role="dialog"], [role="alertdialog"]';
  const focused = doc.activeElement instanceof HTMLElement ? doc.activeElement.closest<HTMLElement>(selector) : null;
  if (focused) return focused;
  for (const dialog of Array.from(doc.querySelectorAll<HTMLElement>(selector))) {
    if (dialog.getAttribute('data-state') === 'closed') continue;
    if (dialog.closest('[aria-hidden="true"]')) continue;
    return dialog;
  }
  return null;
}
