import {
  addWorkspaceNote,
  addWorkspaceNoteFavorite,
  deleteWorkspaceNote,
  deleteWorkspaceNoteFavorite,
  getWorkspaceNote,
  getWorkspaceNoteTagKvOptions,
  getWorkspaceNoteTagOptions,
  listWorkspaceNotes,
  modifyWorkspaceNote,
  queryWorkspaceQvData,
  type CallOptions,
} from '../../../api';
import { buildChartQueryBody } from './model/chartQuery';
import { readChartReply, type ChartSeries } from './model/chartReply';
import { resolveChartTimeRange } from './model/chartTimeRange';
import type { KnowledgeChart } from './model/knowledgeChart';
import type { KnowledgeNoteChanges } from './model/noteProperties';
import { listRequestBody, type KnowledgeFilters, type KnowledgeLocator } from './model/knowledgeFilters';
import {
  knowledgeListSchema,
  knowledgeNotePatchSchema,
  knowledgeNoteSchema,
  tagKVOptionsSchema,
  tagOptionsSchema,
  type KnowledgeList,
  type KnowledgeNote,
  type KnowledgeNotePatch,
  type NoteType,
} from './model/knowledgeNote';

export interface KnowledgeRequestOptions {
  workspace: string;
  signal?: AbortSignal;
}

function callOptions(options: KnowledgeRequestOptions): CallOptions {
  // The view shows every failure itself.
  return { workspaceUuid: options.workspace, showErrorToast: false, ...(options.signal ? { signal: options.signal } : {}) };
}

export async function listKnowledgeNotes(filters: KnowledgeFilters, pageIndex: number, options: KnowledgeRequestOptions): Promise<KnowledgeList> {
  return knowledgeListSchema.parse(await listWorkspaceNotes(listRequestBody(filters, pageIndex), callOptions(options)));
}

export async function getKnowledgeNote(noteUUID: string, options: KnowledgeRequestOptions): Promise<KnowledgeNote> {
  return knowledgeNoteSchema.parse(await getWorkspaceNote({ noteUUID }, callOptions(options)));
}

export interface NewKnowledgeNote {
  title: string;
  noteType: NoteType;
  isPublic?: 0 | 1;
  tags: string[];
  tagKV: Record<string, string>;
  content: string;
}

export async function addKnowledgeNote(note: NewKnowledgeNote, options: KnowledgeRequestOptions): Promise<KnowledgeNotePatch> {
  return knowledgeNotePatchSchema.parse(await addWorkspaceNote(note, callOptions(options)));
}

export async function modifyKnowledgeNote(
  note: { noteUUID: string; etag: string },
  changes: KnowledgeNoteChanges,
  options: KnowledgeRequestOptions,
): Promise<KnowledgeNotePatch> {
  const body = { noteUUID: note.noteUUID, ifMatch: note.etag, ...changes };
  return knowledgeNotePatchSchema.parse(await modifyWorkspaceNote(body, callOptions(options)));
}

export async function deleteKnowledgeNote(note: { noteUUID: string; etag: string }, options: KnowledgeRequestOptions): Promise<void> {
  await deleteWorkspaceNote({ noteUUID: note.noteUUID, ifMatch: note.etag }, callOptions(options));
}

export async function setKnowledgeFavourite(noteUUID: string, favourite: boolean, options: KnowledgeRequestOptions): Promise<void> {
  const call = favourite ? addWorkspaceNoteFavorite : deleteWorkspaceNoteFavorite;
  await call({ noteUUID }, callOptions(options));
}

export interface OptionScope {
  noteType: NoteType | '';
  favorites: boolean;
}

const OPTION_LIMIT = 50;

function scopeBody(scope: OptionScope): Record<string, unknown> {
  return { noteType: scope.noteType, isFavourited: scope.favorites, limit: OPTION_LIMIT };
}

export async function knowledgeTagOptions(scope: OptionScope, search: string, options: KnowledgeRequestOptions): Promise<string[]> {
  const body = { ...scopeBody(scope), ...(search.trim() !== '' ? { tagSearch: search.trim() } : {}) };
  return tagOptionsSchema.parse(await getWorkspaceNoteTagOptions(body, callOptions(options))).data.map((entry) => entry.tag);
}

export async function knowledgeLocatorOptions(
  scope: OptionScope,
  search: { kind: 'keys'; keySearch: string } | { kind: 'values'; key: string; valueSearch: string },
  options: KnowledgeRequestOptions,
): Promise<KnowledgeLocator[]> {
  const body =
    search.kind === 'keys'
      ? { ...scopeBody(scope), keySearch: search.keySearch }
      : { ...scopeBody(scope), key: search.key, valueSearch: search.valueSearch };
  const reply = tagKVOptionsSchema.parse(await getWorkspaceNoteTagKvOptions(body, callOptions(options)));
  return reply.data.map((entry) => ({ key: entry.key, value: search.kind === 'keys' ? '' : entry.value }));
}

function browserTimeZone(): string {
  return Intl.DateTimeFormat().resolvedOptions().timeZone;
}

/** Runs a chart's queries over its range as of now; resolves with the joined series. */
export async function queryKnowledgeChart(chart: KnowledgeChart, options: KnowledgeRequestOptions): Promise<ChartSeries[]> {
  const body = buildChartQueryBody(chart, { range: resolveChartTimeRange(chart.range, new Date()), timeZone: browserTimeZone() });
  if (!body) return [];
  const content = await queryWorkspaceQvData(body, callOptions(options));
  return readChartReply(chart, content);
}
