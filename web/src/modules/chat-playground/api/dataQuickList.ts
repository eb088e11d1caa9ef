import { getWorkspaceDataQuickList } from '../../../api';
import { isRecord, readArray, readNumber, readRecord, readTrimmed, type JsonRecord } from '../../../chat/events/read';
import type { DataMentionItem } from '../model/composer/mentionScanner';

export const DATA_MENTION_GROUPS = [
  { type: 'tracing_service', labelKey: 'dataMentionGroupApm', listKey: 'tracingServiceInfos' },
  { type: 'dashboard', labelKey: 'dataMentionGroupDashboard', listKey: 'dashboardInfos' },
  { type: 'rum_app', labelKey: 'dataMentionGroupRum', listKey: 'rumAppInfos' },
  { type: 'host', labelKey: 'dataMentionGroupHost', listKey: 'hostInfos' },
  { type: 'container', labelKey: 'dataMentionGroupContainer', listKey: 'containerInfos' },
  { type: 'runbook', labelKey: 'dataMentionGroupKnowledgeBase', listKey: 'runbookInfos' },
] as const;

const PAGED_TYPES: ReadonlySet<string> = new Set(['tracing_service', 'dashboard', 'rum_app', 'runbook']);
const PAGE_SIZE = 1_000;
/** A bound on untrusted paging: what ten pages brought is what the group shows. */
export const QUICK_LIST_MAX_PAGES = 10;
const TYPE_FIELDS = ['type', 'data_type', 'dataType', 'resource_type', 'resourceType', 'category', 'note_type', 'noteType'];
const NAME_FIELDS = ['name', 'display_name', 'displayName', 'label', 'title', 'app_name', 'appName', 'service', 'hostname'];
const ID_FIELDS = ['id', 'uuid', 'resource_uuid', 'resourceUuid', 'dashboard_uuid', 'dashboardUuid', 'app_id', 'appId', 'note_uuid', 'noteUUID', 'name'];

function firstOf(record: JsonRecord, fields: readonly string[]): string | undefined {
  for (const field of fields) {
    const value = readTrimmed(record[field]) ?? (typeof record[field] === 'number' ? String(record[field]) : undefined);
    if (value) return value.slice(0, 512);
  }
  return undefined;
}

function itemsIn(reply: JsonRecord | undefined, type: string, listKey: string): unknown[] | undefined {
  for (const place of [reply, readRecord(reply?.content), readRecord(reply?.data)]) {
    const list = readArray(place?.[type]) ?? readArray(place?.[listKey]);
    if (list) return list;
  }
  const data = readArray(reply?.data) ?? readArray(readRecord(reply?.content)?.data);
  return data?.filter((item) => isRecord(item) && TYPE_FIELDS.some((field) => item[field] === type));
}

function pageInfoIn(reply: JsonRecord | undefined, type: string, listKey: string): JsonRecord | undefined {
  for (const place of [reply, readRecord(reply?.[type]), readRecord(reply?.[listKey]), readRecord(reply?.content), readRecord(reply?.data)]) {
    const info = readRecord(place?.pageInfo) ?? readRecord(place?.page_info);
    if (info) return info;
  }
  return undefined;
}

function itemOf(value: unknown, type: string): DataMentionItem | undefined {
  if (!isRecord(value)) return undefined;
  const raw = readRecord(value.raw) ?? {};
  const name = firstOf(value, NAME_FIELDS) ?? firstOf(raw, NAME_FIELDS);
  if (!name) return undefined;
  const reference = readRecord(value.reference);
  const containerId = type === 'container' && reference?.target_kind === 'container' ? readTrimmed(reference.target_id) : undefined;
  return { id: containerId ?? firstOf(value, ID_FIELDS) ?? `${type}:${name}`, name, type };
}

function wholeAtLeastZero(value: unknown): number | undefined {
  const number = readNumber(value);
  return number !== undefined && Number.isInteger(number) && number >= 0 ? number : undefined;
}

/** One data-mention group, loaded page by page over its time window. */
export async function fetchChatDataQuickListGroup(input: { type: string }, now: number = Date.now()): Promise<{ type: string; items: DataMentionItem[] }> {
  const group = DATA_MENTION_GROUPS.find((entry) => entry.type === input.type);
  const listKey = group?.listKey ?? input.type;
  const start = now - (input.type === 'container' ? 900_000 : 21_600_000);
  const seen = new Map<string, DataMentionItem>();
  let firstTotal: number | undefined;
  let hadPageInfo = false;
  for (let pageIndex = 1; pageIndex <= QUICK_LIST_MAX_PAGES; pageIndex += 1) {
    const reply = readRecord(await getWorkspaceDataQuickList({ end: now, pageIndex, pageSize: PAGE_SIZE, start, types: input.type }, { showErrorToast: false }));
    const items = (itemsIn(reply, input.type, listKey) ?? []).map((value) => itemOf(value, input.type)).filter((item): item is DataMentionItem => item !== undefined);
    const info = pageInfoIn(reply, input.type, listKey);
    if (!info && hadPageInfo) throw new Error('Workspace quick list pageInfo disappeared during pagination');
    const before = seen.size;
    for (const item of items) if (!seen.has(item.id)) seen.set(item.id, item);
    if (items.length === 0) break;
    if (pageIndex > 1 && seen.size === before) throw new Error('Workspace quick list pagination did not advance');
    if (!info) {
      if (PAGED_TYPES.has(input.type) && items.length >= PAGE_SIZE) continue;
      break;
    }
    hadPageInfo = true;
    const total = wholeAtLeastZero(info.totalCount ?? info.total_count ?? info.total);
    const lenient = PAGED_TYPES.has(input.type);
    const index = readNumber(info.pageIndex ?? info.page_index) ?? (lenient ? pageIndex : undefined);
    const size = readNumber(info.pageSize ?? info.page_size) ?? (lenient ? PAGE_SIZE : undefined);
    if (total === undefined || index !== pageIndex || size === undefined || size < 1 || size > PAGE_SIZE || (pageIndex > 1 && size !== PAGE_SIZE)) {
      throw new Error('Invalid workspace quick list pageInfo');
    }
    firstTotal ??= total;
    if (pageIndex * size >= Math.min(firstTotal, total)) break;
  }
  return { type: input.type, items: [...seen.values()] };
}
