// Task summaries come from the agent: links keep only http, https and mailto, images only https.
const LINK_SCHEMES: ReadonlySet<string> = new Set(['http:', 'https:', 'mailto:']);

export function safeSummaryUrl(url: string, kind: 'link' | 'image'): string | null {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return null;
  }
  if (kind === 'image') return parsed.protocol === 'https:' ? parsed.href : null;
  return LINK_SCHEMES.has(parsed.protocol) ? parsed.href : null;
}
