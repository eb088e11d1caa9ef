// The marketplace and its package store are other services: they are reached with the page's
// own fetch and receive no cookies, referrer or session headers.
import { appConfig } from '../../../config';
import { loadInstalledMarketSkills, uploadSkillPackage } from '../api';
import {
  checkPackage,
  installedIndex,
  isSha256Digest,
  markInstalled,
  marketUploadMetadata,
  mergeMarketDetail,
  packageFileName,
  packageUrl,
  readMarketSearch,
  readMarketSkill,
  stripVersionPrefix,
  type MarketSkill,
} from '../model';
import { SkillTextError } from '../model/skillTextError';
import { readPackageBody } from './readPackageBody';
import type { SkillItem } from '../model/skillRecord';

const ISOLATED: RequestInit = { credentials: 'omit', referrerPolicy: 'no-referrer', mode: 'cors', cache: 'no-store' };

export interface MarketplaceAddresses {
  api: string | null;
  store: string | null;
}

export function marketplaceAddresses(): MarketplaceAddresses {
  return { api: appConfig.skillMarketplaceBaseUrl, store: appConfig.skillMarketplacePackageBaseUrl };
}

function required(address: string | null): string {
  if (!address) throw new SkillTextError('marketplace.configurationMissing');
  return address;
}

export async function marketplaceGet(path: string, query: Record<string, string | number> = {}, signal?: AbortSignal): Promise<unknown> {
  const base = required(marketplaceAddresses().api);
  const url = new URL(`${base}/${path.replace(/^\/+/, '')}`);
  for (const [name, value] of Object.entries(query)) url.searchParams.set(name, String(value));
  const reply = await fetch(url, { ...ISOLATED, headers: { accept: 'application/json' }, signal });
  if (!reply.ok) throw new SkillTextError('marketplace.errors.loadFailed', { status: reply.status });
  return reply.json();
}

export function searchMarketSkills(text: string, signal?: AbortSignal): Promise<unknown> {
  const q = text.trim();
  return marketplaceGet('/v1/skills/search', { category: 'general', limit: 200, ...(q ? { q } : {}) }, signal);
}

/** The tab's entries, marked installed where the workspace has them. */
export async function loadMarketplace(search: string, signal?: AbortSignal): Promise<MarketSkill[]> {
  required(marketplaceAddresses().api);
  const [reply, installed] = await Promise.all([searchMarketSkills(search, signal), loadInstalledMarketSkills({ showErrorToast: false, signal })]);
  const index = installedIndex(installed.flatMap((skill) => (skill.market ? [{ uuid: skill.skillUuid, market: skill.market }] : [])));
  return markInstalled(readMarketSearch(reply), index);
}

async function completeEntry(entry: MarketSkill): Promise<MarketSkill> {
  if (entry.packageKey && entry.sha256 && entry.latestVersion) return entry;
  const segments = ['v1', 'skills', entry.publisher, entry.id];
  if (entry.latestVersion) segments.push('versions', stripVersionPrefix(entry.latestVersion));
  // The names come from the marketplace's own listing; a dot segment would point the request at another path.
  if (segments.some((segment) => segment === '.' || segment === '..')) throw new SkillTextError('marketplace.errors.detailInvalid');
  const reply = await marketplaceGet(segments.map((segment, index) => (index < 2 ? segment : encodeURIComponent(segment))).join('/'));
  const detail = readMarketSkill(reply);
  if (!detail) throw new SkillTextError('marketplace.errors.detailInvalid');
  return mergeMarketDetail(detail, entry);
}

export interface DownloadedPackage {
  bytes: Uint8Array<ArrayBuffer>;
  type: string;
}

export async function downloadPackage(entry: MarketSkill & { packageKey: string }, onProgress: (fraction: number | null) => void): Promise<DownloadedPackage> {
  const url = packageUrl(required(marketplaceAddresses().store), entry.packageKey);
  if (!url) throw new SkillTextError('marketplace.errors.packageKeyRefused');
  const reply = await fetch(url, { ...ISOLATED, headers: { accept: 'application/octet-stream' } });
  if (!reply.ok) throw new SkillTextError('marketplace.errors.downloadFailed', { status: reply.status });
  const bytes = await readPackageBody(reply, entry.size, onProgress);
  return { bytes, type: reply.headers.get('content-type') ?? '' };
}

/** Fetches, checks and uploads one marketplace package; answers the new skill. */
export async function installMarketSkill(entry: MarketSkill, onProgress: (fraction: number | null) => void = () => undefined): Promise<SkillItem> {
  required(marketplaceAddresses().api);
  required(marketplaceAddresses().store);
  const full = await completeEntry(entry);
  const packageKey = full.packageKey?.trim();
  const digest = full.sha256?.trim();
  if (!packageKey || !digest) throw new SkillTextError('marketplace.errors.packageInfoMissing');
  if (!isSha256Digest(digest)) throw new SkillTextError('marketplace.errors.digestInvalid');
  const downloaded = await downloadPackage({ ...full, packageKey }, onProgress);
  const check = await checkPackage(downloaded.bytes, digest, full.size);
  if (check !== 'ok') throw new SkillTextError('marketplace.errors.digestMismatch');
  const fileName = packageFileName(packageKey);
  return uploadSkillPackage({
    scope: 'market',
    sourceType: 'marketplace_install',
    name: full.name || full.id,
    description: full.description ?? '',
    metadata: marketUploadMetadata({ ...full, packageKey, sha256: digest }),
    file: new Blob([downloaded.bytes], { type: downloaded.type }),
    fileName,
  });
}
