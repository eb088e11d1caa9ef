export type HeaderPairs = Array<[string, string]>;
export type HeadersInput = HeadersInit | Record<string, string | null | undefined>;

/** Session headers that must never leave the API base's origin. */
export const SESSION_HEADER_NAMES: readonly string[] = ['x-ai-auth-token', 'x-workspace-uuid'];

function isJsonBody(body: unknown): boolean {
  if (Array.isArray(body)) return true;
  if (typeof body !== 'object' || body === null) return false;
  const proto = Object.getPrototypeOf(body) as unknown;
  return proto === Object.prototype || proto === null;
}

function toPairs(headers: HeadersInput | undefined): HeaderPairs {
  if (!headers) return [];
  if (typeof Headers !== 'undefined' && headers instanceof Headers) return [...headers.entries()];
  if (Array.isArray(headers)) return headers.map(([name, value]) => [String(name), String(value)]);
  const pairs: HeaderPairs = [];
  for (const [name, value] of Object.entries(headers as Record<string, string | null | undefined>)) {
    if (value != null) pairs.push([name, String(value)]);
  }
  return pairs;
}

function has(pairs: HeaderPairs, name: string): boolean {
  const lower = name.toLowerCase();
  return pairs.some(([n]) => n.toLowerCase() === lower);
}

export interface PreparedRequest {
  headers: HeaderPairs;
  body: BodyInit | null;
}

/**
 * The headers in their fixed order (the caller's, then Accept, accept-language and, for a
 * plain object or array body sent as JSON, Content-Type), and the body as it goes on the wire.
 */
export function prepareRequest(
  headers: HeadersInput | undefined,
  body: unknown,
  acceptLanguage: string | null,
  sendSessionHeaders = true,
): PreparedRequest {
  const pairs = toPairs(headers).filter(
    ([name]) => sendSessionHeaders || !SESSION_HEADER_NAMES.includes(name.toLowerCase()),
  );
  if (!has(pairs, 'Accept')) pairs.push(['Accept', 'application/json']);
  if (acceptLanguage && !has(pairs, 'accept-language')) pairs.push(['accept-language', acceptLanguage]);
  const json = isJsonBody(body);
  if (json && !has(pairs, 'Content-Type')) pairs.push(['Content-Type', 'application/json']);
  let wire: BodyInit | null;
  if (body === undefined || body === null) wire = null;
  else if (json) wire = JSON.stringify(body);
  else wire = body as BodyInit;
  return { headers: pairs, body: wire };
}
