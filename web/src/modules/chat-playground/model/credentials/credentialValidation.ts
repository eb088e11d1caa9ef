export const CREDENTIAL_MAX_BYTES = 262_144;
export const CREDENTIAL_NAME_PATTERN = /^[A-Za-z_][A-Za-z0-9_]{0,127}$/;

export type CredentialKind = 'text' | 'file';

export type CredentialErrorReason =
  | 'name'
  | 'empty'
  | 'size'
  | 'nul'
  | 'permission'
  | 'offline'
  | 'unsupported'
  | 'invalid'
  | 'unconfirmed'
  | 'missing'
  | 'create';

export class CredentialError extends Error {
  override readonly name = 'CredentialError';
  constructor(readonly reason: CredentialErrorReason) {
    // The message names the reason only: never the value, never the backend's text.
    super(`credential ${reason}`);
  }
}

/** What is sent: the value as typed, or a file's bytes (zero-filled by the owner after the request). */
export type CredentialInput = { name: string; kind: 'text'; value: string } | { name: string; kind: 'file'; bytes: Uint8Array };

export function utf8Length(text: string): number {
  let bytes = 0;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code < 0x80) bytes += 1;
    else if (code < 0x800) bytes += 2;
    else if (code >= 0xd800 && code <= 0xdbff && i + 1 < text.length) {
      bytes += 4;
      i += 1;
    } else bytes += 3;
  }
  return bytes;
}

/** Name, then emptiness, then size, then NUL (text only): the first failing rule is the reason. */
export function validateCredential(input: CredentialInput): CredentialErrorReason | undefined {
  if (!CREDENTIAL_NAME_PATTERN.test(input.name)) return 'name';
  const size = input.kind === 'text' ? utf8Length(input.value) : input.bytes.byteLength;
  if (size === 0) return 'empty';
  if (size > CREDENTIAL_MAX_BYTES) return 'size';
  if (input.kind === 'text' && input.value.includes('\u0000')) return 'nul';
  return undefined;
}

/** A picked file is checked at once, before it is read. */
export function validateCredentialFileSize(size: number): CredentialErrorReason | undefined {
  if (size === 0) return 'empty';
  return size > CREDENTIAL_MAX_BYTES ? 'size' : undefined;
}

// A multiple of three, so every chunk but the last encodes without padding.
const BASE64_CHUNK = 3 * 0x2000;

/** Standard Base64 of bytes, built chunk by chunk so a large file never spreads into one call. */
export function bytesToBase64(bytes: Uint8Array): string {
  const parts: string[] = [];
  for (let offset = 0; offset < bytes.length; offset += BASE64_CHUNK) {
    const chunk = bytes.subarray(offset, Math.min(offset + BASE64_CHUNK, bytes.length));
    let binary = '';
    for (let i = 0; i < chunk.length; i += 1) binary += String.fromCharCode(chunk[i] as number);
    parts.push(binary);
  }
  return parts.map((part) => btoa(part)).join('');
}

export function zeroFill(bytes: Uint8Array | undefined): void {
  bytes?.fill(0);
}
