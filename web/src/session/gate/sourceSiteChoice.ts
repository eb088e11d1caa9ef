import { normalizeSourceSites, type SourceSite } from '../../config';

export const SOURCE_SITE_CHOICE_KEY = 'vorn-front-login-source-site';

/** The stored choice when it is still listed, else the "default" site, else the first. */
export function chooseSourceSite(sites: readonly SourceSite[], storedKey: string | null): SourceSite | null {
  return sites.find((site) => site.key === storedKey) ?? sites.find((site) => site.key === 'default') ?? sites[0] ?? null;
}

export function sourceSiteLabel(site: SourceSite, language: string): string {
  const nameEn = site.nameEn.trim();
  if (language.startsWith('en') && nameEn) return nameEn;
  return site.name.trim() || nameEn || site.key;
}

export function listedSourceSites(sites: readonly unknown[]): SourceSite[] {
  return normalizeSourceSites(sites);
}

export function readSourceSiteChoice(): string | null {
  try {
    return window.localStorage.getItem(SOURCE_SITE_CHOICE_KEY);
  } catch {
    return null;
  }
}

export function storeSourceSiteChoice(key: string): void {
  try {
    window.localStorage.setItem(SOURCE_SITE_CHOICE_KEY, key);
  } catch {
    // The picker then offers the default site next time.
  }
}
