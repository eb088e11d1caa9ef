import '../../../../http/schemaPolicy';
import { z } from 'zod';

export const NOTE_TYPES = ['normal', 'runbook', 'statuspages'] as const;
export type NoteType = (typeof NOTE_TYPES)[number];
export const KNOWLEDGE_PAGE_SIZE = 20;
const MAX_NOTE_TEXT = 20_000_000;

const text = z.string().max(MAX_NOTE_TEXT).catch('');
const flag = z.boolean().catch(false);

/** A note as the service describes it; malformed fields read as absent, never as a failure. */
export const knowledgeNoteSchema = z.object({
  noteUUID: z.string().min(1),
  title: text,
  // An unknown type reads as a plain note rather than hiding the note.
  noteType: z.enum(NOTE_TYPES).catch('normal'),
  isPublic: z.union([z.literal(0), z.literal(1)]).catch(1),
  tags: z.array(z.string()).max(500).catch([]),
  tagKV: z.record(z.string(), z.string()).catch({}),
  content: z.string().max(MAX_NOTE_TEXT).optional().catch(undefined),
  etag: z.string().catch(''),
  isFavourited: flag,
  canEdit: flag,
  canDelete: flag,
  canChangeVisibility: flag,
});
export type KnowledgeNote = z.infer<typeof knowledgeNoteSchema>;

/** Fields a change answers with (merged into the shown note). */
export const knowledgeNotePatchSchema = knowledgeNoteSchema.partial().catch({});
export type KnowledgeNotePatch = z.infer<typeof knowledgeNotePatchSchema>;

export const knowledgeListSchema = z.object({
  data: z
    .array(z.unknown())
    .catch([])
    .transform((rows) => rows.flatMap((row) => {
      const note = knowledgeNoteSchema.safeParse(row);
      return note.success ? [note.data] : [];
    })),
  pageInfo: z.object({ totalCount: z.number().int().nonnegative().optional().catch(undefined) }).catch({}),
  canCreate: flag,
});
export type KnowledgeList = z.infer<typeof knowledgeListSchema>;

export const tagOptionsSchema = z.object({
  data: z.array(z.object({ tag: z.string(), count: z.number().catch(0) })).catch([]),
});
export const tagKVOptionsSchema = z.object({
  data: z.array(z.object({ key: z.string(), value: z.string().catch(''), count: z.number().catch(0) })).catch([]),
});

/** The total of a list reply; without `totalCount` the page itself is all that is known. */
export function listTotal(list: KnowledgeList, pageIndex: number): number {
  return list.pageInfo.totalCount ?? (pageIndex - 1) * KNOWLEDGE_PAGE_SIZE + list.data.length;
}
