export interface SourceSite {
  key: string;
  name: string;
  nameEn: string;
  consoleUrl: string;
  consoleApiUrl: string;
}

function nonBlank(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
}

/** The URL parser's normal form with one trailing "/" removed, or null for non-http(s). */
function normalisedHttpUrl(value: unknown): string | null {
  const text = nonBlank(value);
  if (!text) return null;
  try {
    const url = new URL(text);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return null;
    const href = url.href;
    return href.endsWith('/') ? href.slice(0, -1) : href;
  } catch {
    return null;
  }
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

export function normalizeSourceSites(entries: readonly unknown[]): SourceSite[] {
  const result: SourceSite[] = [];
  const seen = new Set<string>();
  for (const entry of entries) {
    if (!isPlainObject(entry)) continue;
    const key = nonBlank(entry.key);
    const name = nonBlank(entry.name);
    const consoleUrl = normalisedHttpUrl(entry.consoleUrl);
    const consoleApiUrl = normalisedHttpUrl(entry.consoleApiUrl);
    if (!key || !name || !consoleUrl || !consoleApiUrl || seen.has(key)) continue;
    seen.add(key);
    result.push({ key, name, nameEn: nonBlank(entry.nameEn) ?? name, consoleUrl, consoleApiUrl });
  }
  return result;
}

export function parseSourceSitesJson(text: string | undefined | null): SourceSite[] | null {
  if (typeof text !== 'string' || text.trim() === '') return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (!Array.isArray(parsed)) return null;
  const sites = normalizeSourceSites(parsed);
  return sites.length > 0 ? sites : null;
}
