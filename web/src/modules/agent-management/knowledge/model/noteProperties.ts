import type { KnowledgeNote, NoteType } from './knowledgeNote';

/** The fields a change may send (only those that changed). */
export interface KnowledgeNoteChanges {
  title?: string;
  content?: string;
  isPublic?: 0 | 1;
  tags?: string[];
  tagKV?: Record<string, string>;
}

export interface NoteProperties {
  title: string;
  noteType: NoteType;
  isPublic: 0 | 1;
  tags: string[];
  tagKV: Record<string, string>;
}

export const EMPTY_PROPERTIES: NoteProperties = { title: '', noteType: 'normal', isPublic: 1, tags: [], tagKV: {} };

export function propertiesOf(note: KnowledgeNote): NoteProperties {
  return { title: note.title, noteType: note.noteType, isPublic: note.isPublic, tags: note.tags, tagKV: note.tagKV };
}

/** Only what the dialog changed (visibility only for those who may change it). */
export function changedProperties(note: KnowledgeNote, next: NoteProperties): KnowledgeNoteChanges {
  const changes: KnowledgeNoteChanges = {};
  if (next.title !== note.title) changes.title = next.title;
  if (note.canChangeVisibility && next.isPublic !== note.isPublic) changes.isPublic = next.isPublic;
  if (JSON.stringify(next.tags) !== JSON.stringify(note.tags)) changes.tags = next.tags;
  if (JSON.stringify(next.tagKV) !== JSON.stringify(note.tagKV)) changes.tagKV = next.tagKV;
  return changes;
}

export interface LocatorRow {
  key: string;
  value: string;
}

/** Rows with both parts empty are ignored; an empty or repeated key blocks the save. */
export function readLocatorRows(rows: readonly LocatorRow[]): Record<string, string> | undefined {
  const result: Record<string, string> = {};
  for (const row of rows) {
    const key = row.key.trim();
    const value = row.value.trim();
    if (key === '' && value === '') continue;
    if (key === '' || Object.hasOwn(result, key)) return undefined;
    result[key] = value;
  }
  return result;
}
