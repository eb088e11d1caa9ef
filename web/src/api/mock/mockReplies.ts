// The shapes of mock answers: one adapted record, a page of a list, a stream of events.
import type { ApiOperationArgs } from '../dispatcher';
import { adaptMockTemplate } from './adaptTemplate';

export interface MockPageInfo {
  count: number;
  pageIndex: number;
  pageSize: number;
  totalCount: number;
}

/** A list template: its first row stands for every row. Most lists call their rows `data`. */
export interface MockListTemplate {
  pageInfo?: Partial<MockPageInfo>;
  [member: string]: unknown;
}

const DEFAULT_PAGE_SIZE = 10;
const MAX_PAGE_SIZE = 200;

/** A positive whole number from a query value (numbers arrive as text from addresses), else undefined. */
export function positiveInteger(value: unknown): number | undefined {
  const number = typeof value === 'string' && value.trim() !== '' ? Number(value) : value;
  return typeof number === 'number' && Number.isInteger(number) && number > 0 ? number : undefined;
}

export interface MockPaging {
  page: number;
  pageSize: number;
  offset: number;
}

export function mockPagingOf(query: Record<string, unknown> | undefined, defaults: { page?: number; pageSize?: number } = {}): MockPaging {
  const pageSize = Math.min(MAX_PAGE_SIZE, positiveInteger(query?.page_size) ?? positiveInteger(query?.limit) ?? defaults.pageSize ?? DEFAULT_PAGE_SIZE);
  const page = positiveInteger(query?.page) ?? defaults.page ?? 1;
  return { page, pageSize, offset: (page - 1) * pageSize };
}

/** One page of a list: the template's first row repeated, numbered by absolute position, over at least three pages. */
export function mockListReply(template: MockListTemplate, args: ApiOperationArgs, rowsKey = 'data'): MockListTemplate & { pageInfo: MockPageInfo } {
  const rows = template[rowsKey];
  const sample = Array.isArray(rows) ? rows : undefined;
  const paging = mockPagingOf(args.query, { page: positiveInteger(template.pageInfo?.pageIndex), pageSize: positiveInteger(template.pageInfo?.pageSize) });
  const hasRows = sample !== undefined && sample.length > 0;
  const total = hasRows ? Math.max(positiveInteger(template.pageInfo?.totalCount) ?? 0, paging.pageSize * 3) : 0;
  const count = total === 0 ? 0 : Math.max(1, Math.min(paging.pageSize, total - paging.offset));
  const { [rowsKey]: _rows, pageInfo: _info, ...rest } = template;
  return {
    ...adaptMockTemplate(rest, args),
    [rowsKey]: Array.from({ length: count }, (_, i) => adaptMockTemplate(sample?.[0], args, paging.offset + i + 1)),
    pageInfo: { count, pageIndex: paging.page, pageSize: paging.pageSize, totalCount: total },
  };
}

/** A page cut from records held in memory, with its paging record. */
export function mockPageOf<T>(records: readonly T[], paging: MockPaging): { data: T[]; pageInfo: MockPageInfo } {
  const data = records.slice(paging.offset, paging.offset + paging.pageSize);
  return { data, pageInfo: { count: data.length, pageIndex: paging.page, pageSize: paging.pageSize, totalCount: records.length } };
}

function typedEvent(template: Record<string, unknown>, type: string): Record<string, unknown> {
  const event: Record<string, unknown> = { ...template };
  if ('event_type' in event && !('type' in event)) event.event_type = type;
  else event.type = type;
  const payload = event.payload;
  if (typeof payload === 'object' && payload !== null && !Array.isArray(payload)) event.payload = { ...payload, event_type: type };
  return event;
}

/** The events of a stream: one per requested event type, or the template's single event. */
export function mockStreamReply(template: Record<string, unknown>, args: ApiOperationArgs, requestedTypes: readonly string[]): Record<string, unknown>[] {
  if (requestedTypes.length === 0) return [adaptMockTemplate(template, args)];
  return requestedTypes.map((type, i) => typedEvent(adaptMockTemplate(template, args, i + 1), type));
}

/** The event types a stream request names, under the names the streams use. */
export function requestedEventTypes(args: ApiOperationArgs): string[] {
  const source = { ...args.query, ...(typeof args.body === 'object' && args.body !== null ? (args.body as Record<string, unknown>) : {}) };
  const value = source.event_types ?? source.types;
  const list = typeof value === 'string' ? value.split(',') : Array.isArray(value) ? value : [];
  return list.filter((item): item is string => typeof item === 'string' && item.trim() !== '').map((item) => item.trim());
}
