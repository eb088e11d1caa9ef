import { DEFAULT_MODEL_ACCESS, INSTALL_DOCUMENT_MAX_BYTES, endpointLines, validateModelAccess, type ModelAccessErrors, type ModelAccessForm } from './modelAccess';

export const INVALID_INSTALL_CONFIG = 'Invalid installation configuration';

/** The install document, its keys in this order; `tls` only with a certificate or key. */
export function installDocumentOf(form: ModelAccessForm): Record<string, unknown> {
  const tls = {
    ...(form.caPem ? { ca_pem: form.caPem } : {}),
    ...(form.certPem ? { cert_pem: form.certPem } : {}),
    ...(form.clientKeyPem ? { client_key_pem: form.clientKeyPem } : {}),
  };
  return {
    schema_version: 1,
    endpoints: endpointLines(form.endpoints),
    user: form.user,
    password: form.password,
    key: form.key,
    request_timeout: form.requestTimeout,
    ...(Object.keys(tls).length > 0 ? { tls } : {}),
  };
}

function documentBytes(form: ModelAccessForm): number {
  return new TextEncoder().encode(JSON.stringify(installDocumentOf(form))).length;
}

export function modelAccessErrors(form: ModelAccessForm): ModelAccessErrors {
  return validateModelAccess(form, documentBytes);
}

function base64OfBytes(bytes: Uint8Array): string {
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary);
}

/** The document of a valid custom-model form as UTF-8 JSON in standard base64. */
export function encodeInstallConfig(form: ModelAccessForm): string {
  if (form.mode !== 'byok' || Object.keys(modelAccessErrors(form)).length > 0) throw new Error(INVALID_INSTALL_CONFIG);
  return base64OfBytes(new TextEncoder().encode(JSON.stringify(installDocumentOf(form))));
}

function text(value: unknown, fallback: string): string {
  if (value === undefined) return fallback;
  if (typeof value !== 'string') throw new Error(INVALID_INSTALL_CONFIG);
  return value;
}

/** A stored document back as a form; anything that does not re-encode exactly is refused. */
export function decodeInstallConfig(encoded: string): ModelAccessForm {
  try {
    // Bounded before decoding: 64 KiB of document is at most this much base64.
    if (encoded.length > Math.ceil(INSTALL_DOCUMENT_MAX_BYTES / 3) * 4) throw new Error(INVALID_INSTALL_CONFIG);
    const binary = atob(encoded);
    const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
    if (base64OfBytes(bytes) !== encoded || bytes.length > INSTALL_DOCUMENT_MAX_BYTES) throw new Error(INVALID_INSTALL_CONFIG);
    const document: unknown = JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
    if (typeof document !== 'object' || document === null || Array.isArray(document)) throw new Error(INVALID_INSTALL_CONFIG);
    const record = document as Record<string, unknown>;
    if (record.schema_version !== 1 || !Array.isArray(record.endpoints)) throw new Error(INVALID_INSTALL_CONFIG);
    const tls = record.tls === undefined ? {} : record.tls;
    if (typeof tls !== 'object' || tls === null || Array.isArray(tls)) throw new Error(INVALID_INSTALL_CONFIG);
    const pems = tls as Record<string, unknown>;
    const form: ModelAccessForm = {
      mode: 'byok',
      endpoints: record.endpoints.map((line) => text(line, '')).join('\n'),
      user: text(record.user, ''),
      password: text(record.password, ''),
      key: text(record.key, DEFAULT_MODEL_ACCESS.key),
      requestTimeout: text(record.request_timeout, DEFAULT_MODEL_ACCESS.requestTimeout),
      caPem: text(pems.ca_pem, ''),
      certPem: text(pems.cert_pem, ''),
      clientKeyPem: text(pems.client_key_pem, ''),
    };
    if (Object.keys(modelAccessErrors(form)).length > 0) throw new Error(INVALID_INSTALL_CONFIG);
    return form;
  } catch {
    throw new Error(INVALID_INSTALL_CONFIG);
  }
}
