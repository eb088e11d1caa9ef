/**
 * A report's link or image address: a fragment, a root-relative path, or an absolute http(s)
 * address with a host and without credentials. Anything else is refused.
 */
export function sanitizeReportLink(value: unknown): string | undefined {
  if (typeof value !== 'string' || value === '') return undefined;
  // eslint-disable-next-line no-control-regex -- control characters are exactly what is refused here
  if (/[\u0000-\u0020\u007f\\]/.test(value)) return undefined;
  if (value.startsWith('#')) return value;
  if (value.startsWith('/')) return value.startsWith('//') ? undefined : value;
  if (!/^https?:\/\/[^/?#]/i.test(value)) return undefined;
  try {
    const url = new URL(value);
    if (url.username || url.password || !url.hostname) return undefined;
    return value;
  } catch {
    return undefined;
  }
}

/** An image source that survived the link rule, with the characters that could break out of a CSS url() escaped. */
export function sanitizeReportImage(value: unknown): string | undefined {
  const link = sanitizeReportLink(value);
  if (!link || link.startsWith('#')) return undefined;
  return link.replace(/'/g, '%27').replace(/"/g, '%22').replace(/\(/g, '%28').replace(/\)/g, '%29');
}
