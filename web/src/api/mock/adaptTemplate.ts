// Turns a sample reply into the answer to one call: the call's own values where the names match,
// stamps and identifiers numbered by the row's position, and the search text where a list is
// searched, so that every row reads as a distinct record of what was asked for.
import type { ApiOperationArgs } from '../dispatcher';

/** The first row's time; each further row is seven minutes later. */
export const MOCK_EPOCH_MS = Date.UTC(2026, 2, 18, 9, 0, 0);
const STEP_MS = 7 * 60_000;
const SEARCHED_MEMBERS = new Set(['account', 'content', 'display_name', 'name', 'title', 'workspace_name']);

type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

export function mockTimestamp(index: number): string {
  return new Date(MOCK_EPOCH_MS + STEP_MS * index).toISOString();
}

export function isIdentifierName(name: string): boolean {
  return name === 'id' || name === 'uuid' || name.endsWith('_uuid') || name.endsWith('_id');
}

/** "agent_7" → "agent_012", "" → "mock_012", "agent" → "agent_012" for index 12. */
export function mockIdentifier(value: string, index: number): string {
  const number = String(index).padStart(3, '0');
  if (value === '') return `mock_${number}`;
  if (/\d$/.test(value)) return value.replace(/\d+$/, number);
  return `${value}_${number}`;
}

function recordOf(value: unknown): Record<string, unknown> | undefined {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : undefined;
}

function own(record: Record<string, unknown> | undefined, name: string): { value: unknown } | undefined {
  return record && Object.hasOwn(record, name) && record[name] !== undefined ? { value: record[name] } : undefined;
}

/** The search text of a call, when it asks for one. */
export function searchTextOf(args: ApiOperationArgs): string | undefined {
  const search = args.query?.search;
  return typeof search === 'string' && search.trim() !== '' ? search.trim() : undefined;
}

interface Adaptation {
  args: ApiOperationArgs;
  body: Record<string, unknown> | undefined;
  search: string | undefined;
}

function fromCall(name: string, a: Adaptation): { value: unknown } | undefined {
  const workspace = name === 'workspace_uuid' ? a.args.envelopeOptions.workspaceUuid : undefined;
  const action = name === 'status' && typeof a.body?.action === 'string' ? a.body.action : undefined;
  return (
    own(a.args.pathParams, name) ??
    own(a.body, name) ??
    own(a.args.query, name) ??
    (workspace ? { value: workspace } : undefined) ??
    (action !== undefined ? { value: action } : undefined)
  );
}

function adaptText(name: string, value: string, index: number, a: Adaptation): string {
  if (name.endsWith('_at')) return mockTimestamp(index);
  if (isIdentifierName(name)) return mockIdentifier(value, index);
  if (a.search !== undefined && SEARCHED_MEMBERS.has(name)) return `${a.search} ${index}`;
  return value;
}

function adaptValue(value: unknown, index: number, a: Adaptation): unknown {
  if (Array.isArray(value)) return value.map((item, position) => adaptValue(item, position + 1, a));
  const record = recordOf(value);
  if (!record) return value;
  const copy: Record<string, unknown> = {};
  for (const [name, member] of Object.entries(record)) {
    if (name === '__proto__') continue;
    const given = fromCall(name, a);
    if (given) copy[name] = structuredClone(given.value);
    else if (typeof member === 'string') copy[name] = adaptText(name, member, index, a);
    else copy[name] = adaptValue(member, index, a);
  }
  return copy;
}

/** A copy of `template` adapted to the call, as the row numbered `index` (1-based). */
export function adaptMockTemplate<T>(template: T, args: ApiOperationArgs, index = 1): T {
  const adaptation: Adaptation = { args, body: recordOf(args.body), search: searchTextOf(args) };
  return adaptValue(structuredClone(template as Json), index, adaptation) as T;
}
