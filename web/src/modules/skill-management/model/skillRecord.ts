// The skill record as the backend sends it, and the item the views show. Replies are read
// leniently: a field of the wrong type reads as absent, never as a failure of the record.
import { z } from 'zod';

import { parseIconConfig, toolIconPresets, type ParsedIconConfig } from './iconPresets';
import { SkillTextError } from './skillTextError';

const text = z.string().optional().catch(undefined);
const flag = z.boolean().optional().catch(undefined);
const plainObject = z.record(z.string(), z.unknown()).optional().catch(undefined);

export const marketMetadataSchema = z.looseObject({
  publisher: text,
  id: text,
  package_key: text,
  sha256: text,
  version: text,
  size: z.number().optional().catch(undefined),
});

export const skillRecordSchema = z.looseObject({
  uuid: text,
  id: text,
  workspace_uuid: text,
  name: text,
  name_key: text,
  alias: text,
  aliases: z.array(z.string()).optional().catch(undefined),
  description: text,
  command: text,
  config: z.unknown().optional(),
  scope: text,
  source_type: text,
  status: text,
  tags: z.array(z.string()).optional().catch(undefined),
  file_content: text,
  file_hash: text,
  filename: text,
  entry_filename: text,
  original_filename: text,
  original_is_zip: flag,
  package_filename: text,
  local_path: text,
  icon_config: z.unknown().optional(),
  metadata: plainObject,
  created_at: text,
  created_by: text,
  updated_at: text,
  updated_by: text,
});

/** One skill record of the backend (snake_case, as sent). */
export type SkillRecord = z.infer<typeof skillRecordSchema>;
export type SkillMarketMetadata = z.infer<typeof marketMetadataSchema>;

export type SkillScope = 'public' | 'market' | 'workspace';

export interface SkillItem {
  skillUuid: string;
  id: string;
  name?: string;
  alias?: string;
  description?: string;
  documentation: string;
  enabled: boolean;
  rawStatus?: string;
  scope?: string;
  sourceType?: string;
  iconConfig?: ParsedIconConfig;
  icon: string;
  isImported: boolean;
  importSourceLabel?: 'market' | 'zip';
  originalIsZip: boolean;
  agentsCount?: number;
  /** The record's market origin when it names a publisher and an id. */
  market?: SkillMarketMetadata;
}

const PRESET_NAMES = new Set(toolIconPresets.map((preset) => preset.name));
const IMPORTED_SOURCES = new Set(['zip', 'package', 'upload', 'marketplace_install']);
const ENABLED_STATUSES = new Set(['active', 'enabled', 'enable']);

function trimmed(value: string | undefined): string | undefined {
  const out = value?.trim();
  return out ? out : undefined;
}

/** The market origin of a record: counts only with a non-empty publisher and id. */
export function readMarketMetadata(metadata: Record<string, unknown> | undefined): SkillMarketMetadata | undefined {
  const parsed = marketMetadataSchema.safeParse(metadata?.market);
  if (!parsed.success || !parsed.data.publisher?.trim() || !parsed.data.id?.trim()) return undefined;
  return parsed.data;
}

/** A record as the views show it; a record without uuid and id throws. */
export function toSkillItem(raw: unknown): SkillItem {
  const parsed = skillRecordSchema.safeParse(raw);
  const record: SkillRecord = parsed.success ? parsed.data : {};
  const skillUuid = trimmed(record.uuid) ?? trimmed(record.id);
  if (!skillUuid) throw new SkillTextError('errors.missingSkillUuid');
  const iconConfig = parseIconConfig(record.icon_config);
  const metadataIcon = record.metadata?.icon;
  const icon =
    iconConfig?.type === 'preset' && PRESET_NAMES.has(iconConfig.icon)
      ? iconConfig.icon
      : typeof metadataIcon === 'string' && PRESET_NAMES.has(metadataIcon)
        ? metadataIcon
        : 'spark';
  const scope = trimmed(record.scope);
  const sourceType = trimmed(record.source_type);
  const originalIsZip = record.original_is_zip === true;
  const isImported = scope === 'market' || originalIsZip || IMPORTED_SOURCES.has(sourceType?.toLowerCase() ?? '');
  const rawStatus = trimmed(record.status);
  const market = readMarketMetadata(record.metadata);
  return {
    skillUuid,
    id: trimmed(record.id) ?? skillUuid,
    name: trimmed(record.name),
    alias: trimmed(record.alias),
    description: trimmed(record.description),
    documentation: record.file_content ?? '',
    enabled: ENABLED_STATUSES.has(rawStatus?.toLowerCase() ?? ''),
    rawStatus,
    scope,
    sourceType,
    iconConfig,
    icon,
    isImported,
    importSourceLabel: scope === 'market' ? 'market' : isImported ? 'zip' : undefined,
    originalIsZip,
    ...(market ? { market } : {}),
  };
}

export interface SkillDraft {
  name: string;
  description: string;
  documentation: string;
  icon: string;
}

/** The body of a create or update. */
export function skillWriteBody(draft: SkillDraft, mode: 'create' | 'update'): Record<string, unknown> {
  return {
    description: draft.description.trim(),
    file_content: draft.documentation,
    icon_config: { type: 'preset', preset: { icon: draft.icon } },
    metadata: { icon: draft.icon },
    name: draft.name.trim(),
    ...(mode === 'create' ? { scope: 'workspace' } : {}),
  };
}
