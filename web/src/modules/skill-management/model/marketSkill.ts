// Marketplace entries as the page reads them, and how they match installed skills.
import type { SkillMarketMetadata } from './skillRecord';

export interface MarketSkill {
  publisher: string;
  id: string;
  latestVersion?: string;
  name: string;
  description?: string;
  packageKey?: string;
  sha256?: string;
  size?: number;
  permissions: string[];
  tags: string[];
  installedSkillUuid?: string;
  installed: boolean;
}

type Source = Record<string, unknown> | undefined;

function asRecord(value: unknown): Record<string, unknown> | undefined {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : undefined;
}

function firstText(places: [Source, string][]): string | undefined {
  for (const [source, key] of places) {
    const value = source?.[key];
    if (typeof value === 'string' && value.trim()) return value.trim();
  }
  return undefined;
}

function texts(...lists: unknown[]): string[] {
  return lists.flatMap((list) =>
    Array.isArray(list) ? list.filter((item): item is string => typeof item === 'string' && item.trim() !== '').map((item) => item.trim()) : [],
  );
}

const MAX_LIST = 100;

/** An entry of the marketplace; undefined without a publisher or an id. */
export function readMarketSkill(raw: unknown): MarketSkill | undefined {
  let entry = asRecord(raw);
  const content = asRecord(entry?.content);
  if (content) entry = content;
  if (!entry) return undefined;
  const state = asRecord(entry.state);
  const manifest = asRecord(entry.manifest);
  const publisher = firstText([[entry, 'publisher'], [state, 'publisher'], [manifest, 'publisher']]);
  const id = firstText([[entry, 'id'], [entry, 'skill_id'], [state, 'id'], [manifest, 'id']]);
  if (!publisher || !id) return undefined;
  const size = [entry.size, state?.size].find((value): value is number => typeof value === 'number' && Number.isFinite(value));
  const installedSkillUuid = firstText([[entry, 'installed_skill_uuid'], [entry, 'skill_uuid']]);
  return {
    publisher,
    id,
    latestVersion: firstText([[entry, 'latest_version'], [entry, 'version'], [state, 'version'], [manifest, 'version']]),
    name: firstText([[entry, 'name'], [manifest, 'name']]) ?? id,
    description: firstText([[entry, 'description'], [manifest, 'description']]),
    packageKey: firstText([[entry, 'package_key'], [state, 'package_key']]),
    sha256: firstText([[entry, 'sha256'], [state, 'sha256']]),
    size,
    permissions: texts(entry.permissions, manifest?.permissions).slice(0, MAX_LIST),
    tags: texts(entry.tags, manifest?.tags).slice(0, MAX_LIST),
    installedSkillUuid,
    installed: entry.installed === true || installedSkillUuid !== undefined,
  };
}

/** The entries of a search reply: `skills`, else `data`, else `items`. */
export function readMarketSearch(reply: unknown): MarketSkill[] {
  const record = asRecord(reply);
  const list = [record?.skills, record?.data, record?.items].find(Array.isArray) as unknown[] | undefined;
  return (list ?? []).map(readMarketSkill).filter((entry): entry is MarketSkill => entry !== undefined);
}

export function stripVersionPrefix(version: string): string {
  return version.trim().replace(/^[vV]/, '');
}

/** Publisher, id and version (without a leading "v"), lower-cased, joined by a zero character. */
export function marketIdentityKey(publisher: string, id: string, version = ''): string {
  return [publisher.trim().toLowerCase(), id.trim().toLowerCase(), stripVersionPrefix(version).toLowerCase()].join('\u0000');
}

export interface InstalledMarketSkill {
  uuid: string;
  market: SkillMarketMetadata;
}

/** Installed skills by identity key, with and without their version. */
export function installedIndex(skills: InstalledMarketSkill[]): Map<string, string> {
  const index = new Map<string, string>();
  for (const { uuid, market } of skills) {
    const publisher = market.publisher ?? '';
    const id = market.id ?? '';
    index.set(marketIdentityKey(publisher, id, market.version ?? ''), uuid);
    index.set(marketIdentityKey(publisher, id), uuid);
  }
  return index;
}

export function markInstalled(entries: MarketSkill[], index: Map<string, string>): MarketSkill[] {
  return entries.map((entry) => {
    const uuid =
      (entry.latestVersion ? index.get(marketIdentityKey(entry.publisher, entry.id, entry.latestVersion)) : undefined) ??
      index.get(marketIdentityKey(entry.publisher, entry.id));
    return uuid ? { ...entry, installed: true, installedSkillUuid: uuid } : entry;
  });
}

export function filterMarketSkills(entries: MarketSkill[], search: string): MarketSkill[] {
  const needle = search.trim().toLowerCase();
  if (!needle) return entries;
  return entries.filter((entry) =>
    [entry.publisher, entry.id, entry.name, entry.description ?? '', entry.latestVersion ?? '', ...entry.tags, ...entry.permissions]
      .join(' ')
      .toLowerCase()
      .includes(needle),
  );
}

/** The `metadata` text of a marketplace upload, its keys in a fixed order. */
export function marketUploadMetadata(entry: MarketSkill & { packageKey: string; sha256: string }): string {
  const market: Record<string, unknown> = { id: entry.id, package_key: entry.packageKey, publisher: entry.publisher, sha256: entry.sha256 };
  if (entry.size !== undefined) market.size = entry.size;
  if (entry.latestVersion) market.version = stripVersionPrefix(entry.latestVersion);
  return JSON.stringify({ market });
}

/** A detail reply's fields, with what it lacks taken from the list entry. */
export function mergeMarketDetail(detail: MarketSkill, entry: MarketSkill): MarketSkill {
  return {
    ...detail,
    latestVersion: detail.latestVersion ?? entry.latestVersion,
    description: detail.description ?? entry.description,
    packageKey: detail.packageKey ?? entry.packageKey,
    sha256: detail.sha256 ?? entry.sha256,
    size: detail.size ?? entry.size,
    name: detail.name !== detail.id ? detail.name : entry.name,
    permissions: detail.permissions.length > 0 ? detail.permissions : entry.permissions,
    tags: detail.tags.length > 0 ? detail.tags : entry.tags,
  };
}
