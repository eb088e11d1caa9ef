// The downloaded package is checked before anything is uploaded. WebCrypto needs a secure
// context, which the web shell may not have; the pure-JS hash covers that case.
import { sha256 } from '@noble/hashes/sha2.js';
import { bytesToHex } from '@noble/hashes/utils.js';

const DIGEST = /^[0-9a-f]{64}$/i;

export function isSha256Digest(value: string): boolean {
  return DIGEST.test(value.trim());
}

export async function sha256Hex(bytes: Uint8Array<ArrayBuffer>): Promise<string> {
  const subtle = globalThis.crypto?.subtle;
  if (subtle && globalThis.isSecureContext !== false) {
    try {
      return bytesToHex(new Uint8Array(await subtle.digest('SHA-256', bytes)));
    } catch {
      // Fall through to the pure-JS hash.
    }
  }
  return bytesToHex(sha256(bytes));
}

export type PackageCheck = 'ok' | 'digestMismatch' | 'sizeMismatch';

/** The downloaded bytes against the entry's digest and, when it is a positive safe integer, size. */
export async function checkPackage(bytes: Uint8Array<ArrayBuffer>, expectedSha256: string, expectedSize?: number): Promise<PackageCheck> {
  if (expectedSize !== undefined && Number.isSafeInteger(expectedSize) && expectedSize > 0 && bytes.byteLength !== expectedSize) return 'sizeMismatch';
  return (await sha256Hex(bytes)) === expectedSha256.trim().toLowerCase() ? 'ok' : 'digestMismatch';
}
