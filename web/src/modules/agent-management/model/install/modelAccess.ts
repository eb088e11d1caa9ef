// The model access form of a self-hosted agent: platform models ("vorn"), or custom models
// the runtime reads from the user's etcd store ("byok"), and its validation.

export interface ModelAccessForm {
  mode: 'vorn' | 'byok';
  endpoints: string;
  user: string;
  password: string;
  key: string;
  requestTimeout: string;
  caPem: string;
  certPem: string;
  clientKeyPem: string;
}

export const DEFAULT_MODEL_ACCESS: Readonly<ModelAccessForm> = {
  mode: 'vorn',
  endpoints: '',
  user: 'kph-agent',
  password: '',
  key: 'kph-agent/byok/providers',
  requestTimeout: '10s',
  caPem: '',
  certPem: '',
  clientKeyPem: '',
};

export const INSTALL_DOCUMENT_MAX_BYTES = 65_536;

export type ModelAccessField = 'endpoints' | 'user' | 'password' | 'key' | 'requestTimeout' | 'caPem' | 'certPem' | 'clientKeyPem';
export type ModelAccessErrorCode = 'required' | 'endpoint' | 'timeout' | 'pair' | 'https' | 'pem' | 'size';
export type ModelAccessErrors = Partial<Record<ModelAccessField, ModelAccessErrorCode>>;

export function endpointLines(text: string): string[] {
  return text
    .split('\n')
    .map((line) => line.trim())
    .filter(Boolean);
}

const ENDPOINT = /^(https?):\/\/(\[[0-9A-Fa-f:.]+\]|[^:/?#@\s<>[\]]+):(\d+)$/;

function endpointsValid(lines: readonly string[]): boolean {
  let scheme: string | null = null;
  for (const line of lines) {
    const match = ENDPOINT.exec(line);
    if (!match) return false;
    const port = Number(match[3]);
    if (port < 1 || port > 65_535) return false;
    if (scheme !== null && match[1] !== scheme) return false;
    scheme = match[1] ?? null;
    try {
      new URL(line);
    } catch {
      return false;
    }
  }
  return true;
}

const UNIT_NS: Readonly<Record<string, bigint>> = {
  ns: 1n,
  us: 1_000n,
  µs: 1_000n,
  μs: 1_000n,
  ms: 1_000_000n,
  s: 1_000_000_000n,
  m: 60_000_000_000n,
  h: 3_600_000_000_000n,
};
const DURATION_PART = /(\d+\.?\d*|\.\d+)(ns|us|µs|μs|ms|s|m|h)/y;
const MAX_NS = 2n ** 63n;

/** Whether a time-out such as "10s", "1m30s" or ".5s" is a positive duration below 2^63 ns. */
export function isValidDuration(text: string): boolean {
  if (!text) return false;
  let total = 0n;
  let index = 0;
  while (index < text.length) {
    DURATION_PART.lastIndex = index;
    const match = DURATION_PART.exec(text);
    if (!match) return false;
    const [whole = '', fraction = ''] = (match[1] ?? '').split('.');
    const unit = UNIT_NS[match[2] ?? ''] ?? 0n;
    // Exact arithmetic: the fraction scaled by the unit, rounded down.
    const scale = 10n ** BigInt(fraction.length);
    total += BigInt(whole || '0') * unit + (BigInt(fraction || '0') * unit) / scale;
    if (total >= MAX_NS) return false;
    index = DURATION_PART.lastIndex;
  }
  return total > 0n;
}

const PRIVATE_KEY_PEM = /-----BEGIN (RSA |EC )?PRIVATE KEY-----\r?\n[\s\S]*\S[\s\S]*\r?\n-----END \1PRIVATE KEY-----/;
const CERTIFICATE_PEM = /-----BEGIN CERTIFICATE-----\r?\n[\s\S]*\S[\s\S]*\r?\n-----END CERTIFICATE-----/;

/** Field errors in the order they are checked; empty for platform models. */
export function validateModelAccess(form: ModelAccessForm, documentBytes: (form: ModelAccessForm) => number): ModelAccessErrors {
  const errors: ModelAccessErrors = {};
  if (form.mode !== 'byok') return errors;
  const lines = endpointLines(form.endpoints);
  if (lines.length === 0) errors.endpoints = 'required';
  else if (!endpointsValid(lines)) errors.endpoints = 'endpoint';
  if (!form.user.trim()) errors.user = 'required';
  if (form.password === '') errors.password = 'required';
  if (!form.key.trim() || form.key.includes('\u0000')) errors.key = 'required';
  if (!form.requestTimeout.trim()) errors.requestTimeout = 'required';
  else if (!isValidDuration(form.requestTimeout)) errors.requestTimeout = 'timeout';
  if (!!form.certPem !== !!form.clientKeyPem) {
    if (!form.certPem) errors.certPem = 'pair';
    else errors.clientKeyPem = 'pair';
  }
  const allHttps = lines.every((line) => line.startsWith('https://'));
  for (const field of ['caPem', 'certPem', 'clientKeyPem'] as const) {
    const pem = form[field];
    if (!pem) continue;
    if (!allHttps) errors[field] = 'https';
    else if (!(field === 'clientKeyPem' ? PRIVATE_KEY_PEM : CERTIFICATE_PEM).test(pem)) errors[field] = 'pem';
  }
  if (documentBytes(form) > INSTALL_DOCUMENT_MAX_BYTES) errors.password = 'size';
  return errors;
}

const FOCUS_ORDER: readonly ModelAccessField[] = ['endpoints', 'user', 'password', 'key', 'requestTimeout', 'caPem', 'certPem', 'clientKeyPem'];

/** The field focused after a failed submit: the pair error comes before the PEM formats, the size error last. */
export function firstErrorField(errors: ModelAccessErrors): ModelAccessField | null {
  const ordered = FOCUS_ORDER.filter((field) => errors[field] && errors[field] !== 'size');
  const pair = ordered.find((field) => errors[field] === 'pair');
  const early = ordered.filter((field) => ['endpoints', 'user', 'password', 'key', 'requestTimeout'].includes(field));
  if (early[0]) return early[0];
  if (pair) return pair;
  return ordered[0] ?? (errors.password === 'size' ? 'password' : null);
}
