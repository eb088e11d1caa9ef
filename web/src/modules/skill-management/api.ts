// The skill operations of the backend, read at the boundary into this module's shapes.
import {
  createSkill,
  deleteSkill,
  downloadSkillPackage,
  fetchSkillDetail,
  fetchSkillList as requestSkillList,
  getSkillsBySkillUuidPackageFile,
  getSkillsBySkillUuidPackageTree,
  putSkillPackage,
  updateSkill,
  uploadSkill,
  type CallOptions,
} from '../../api';
import { readFilePreview, type FilePreview } from './model/filePreview';
import { buildPackageTree, type PackageTreeNode } from './model/packageTree';
import { collectAllPages, readSkillPage } from './model/skillPaging';
import { skillRecordSchema, skillWriteBody, toSkillItem, type SkillDraft, type SkillItem, type SkillRecord, type SkillScope } from './model/skillRecord';

export interface SkillListQuery {
  page: number;
  pageSize: number;
  scope?: SkillScope;
  /** Only skills installed from the marketplace. */
  marketOnly?: boolean;
}

export interface SkillListPage {
  records: SkillRecord[];
  pageIndex?: number;
  pageSize?: number;
  totalCount?: number;
  count?: number;
}

function listParams(query: SkillListQuery): Record<string, string | number> {
  return {
    page: query.page,
    page_size: query.pageSize,
    ...(query.scope ? { scope: query.scope } : {}),
    ...(query.marketOnly ? { 'metadata.market.exists': 'true' } : {}),
  };
}

function readRecord(row: unknown): SkillRecord {
  const parsed = skillRecordSchema.safeParse(row);
  return parsed.success ? parsed.data : {};
}

/** One page of skill records. */
export async function fetchSkillList(query: SkillListQuery, options?: CallOptions): Promise<SkillListPage> {
  const { rows, ...info } = readSkillPage(await requestSkillList(listParams(query), options));
  return { records: rows.map(readRecord), ...info };
}

/** Every skill of a scope (all pages of 200). */
export async function loadAllSkills(scope: SkillScope, options?: CallOptions, marketOnly = false): Promise<SkillItem[]> {
  const rows = await collectAllPages((page, pageSize) => requestSkillList(listParams({ page, pageSize, scope, marketOnly }), options));
  return rows.map(toSkillItem);
}

/** The skills installed from the marketplace. */
export function loadInstalledMarketSkills(options?: CallOptions): Promise<SkillItem[]> {
  return loadAllSkills('market', options, true);
}

export async function fetchSkillItem(skillUuid: string, options?: CallOptions): Promise<SkillItem> {
  return toSkillItem(await fetchSkillDetail({ skill_uuid: skillUuid }, undefined, options));
}

export async function createSkillItem(draft: SkillDraft): Promise<void> {
  await createSkill(skillWriteBody(draft, 'create'));
}

export async function updateSkillItem(skillUuid: string, draft: SkillDraft): Promise<void> {
  await updateSkill({ skill_uuid: skillUuid }, skillWriteBody(draft, 'update'));
}

export async function deleteSkillItem(skillUuid: string): Promise<void> {
  await deleteSkill({ skill_uuid: skillUuid });
}

export interface SkillUploadFields {
  name: string;
  scope: SkillScope;
  description?: string;
  sourceType?: string;
  metadata?: string;
  file: Blob;
  fileName: string;
}

/** Sends a package as a new skill; the caller reports failures. */
export async function uploadSkillPackage(fields: SkillUploadFields): Promise<SkillItem> {
  const form = new FormData();
  form.append('name', fields.name);
  form.append('scope', fields.scope);
  if (fields.description !== undefined) form.append('description', fields.description);
  if (fields.sourceType !== undefined) form.append('source_type', fields.sourceType);
  if (fields.metadata !== undefined) form.append('metadata', fields.metadata);
  form.append('original_file', fields.file, fields.fileName);
  return toSkillItem(await uploadSkill(form, { showErrorToast: false }));
}

/** Replaces a skill's package; the caller reports failures. */
export async function updateSkillPackage(skillUuid: string, file: File): Promise<void> {
  const form = new FormData();
  form.append('original_file', file, file.name);
  await putSkillPackage({ skill_uuid: skillUuid }, form, { showErrorToast: false });
}

export async function fetchPackageTree(skillUuid: string, locale?: string): Promise<PackageTreeNode[]> {
  return buildPackageTree(await getSkillsBySkillUuidPackageTree({ skill_uuid: skillUuid }, undefined, { showErrorToast: false }), locale);
}

export async function fetchPackageFile(skillUuid: string, path: string): Promise<FilePreview> {
  return readFilePreview(await getSkillsBySkillUuidPackageFile({ skill_uuid: skillUuid }, { path }, { showErrorToast: false }), path);
}

export function downloadSkillArchive(skillUuid: string): Promise<Blob> {
  return downloadSkillPackage({ skill_uuid: skillUuid }, undefined, { showErrorToast: false });
}
