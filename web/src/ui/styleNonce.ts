import { setNonce } from 'get-nonce';

// The desktop window's policy refuses run-time style elements unless they carry the
// per-response nonce, which the shell writes into the host page's own style element. The
// nonce attribute reads back empty under a policy, but the `nonce` property keeps it.

let cached: string | undefined | null = null;

export function pageStyleNonce(): string | undefined {
  if (cached !== null) return cached;
  const style = typeof document === 'undefined' ? null : document.querySelector<HTMLStyleElement>('style[nonce]');
  cached = style?.nonce || undefined;
  return cached;
}

/** Hands the nonce to the scroll-lock styles that modal layers inject. */
export function installStyleNonce(): void {
  const nonce = pageStyleNonce();
  if (nonce) setNonce(nonce);
}
