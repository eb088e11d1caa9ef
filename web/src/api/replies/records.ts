// Building blocks of the reply schemas. A reply is read the way this client reads every outside
// record: a field of an unexpected type is absent, a row that is not an object is dropped, and
// unknown fields pass through untouched for the readers further in.
import '../../http/schemaPolicy';
import { z } from 'zod';

export type JsonRecord = Record<string, unknown>;

/** The record without an own "__proto__" key, which a copy by assignment would turn into its prototype. */
function withoutPrototypeKey(value: unknown): unknown {
  if (typeof value !== 'object' || value === null || Array.isArray(value) || !Object.hasOwn(value, '__proto__')) return value;
  const copy: JsonRecord = {};
  for (const [key, field] of Object.entries(value)) if (key !== '__proto__') copy[key] = field;
  return copy;
}

/**
 * An object of known fields whose other fields pass through. Its "__proto__" key is dropped
 * first: copied by assignment it would become the record's prototype, and every field the
 * schema found absent would be read from what the sender put there.
 */
export function looseRecord<Shape extends z.core.$ZodLooseShape>(shape: Shape) {
  return z.preprocess(withoutPrototypeKey, z.looseObject(shape));
}

/** A text field: a string, else absent. */
export const text = z.string().optional().catch(undefined);

/** A number field: a finite number, else absent. */
export const finiteNumber = z.number().optional().catch(undefined);

/** A JSON object (not an array, not null). */
export const jsonRecord: z.ZodType<JsonRecord> = z.custom<JsonRecord>(
  (value) => typeof value === 'object' && value !== null && !Array.isArray(value),
  'expected an object',
);

/** A reply that must be an object to be read at all; anything else is an empty record. */
export const recordReply = jsonRecord.catch({});

/** A list of objects; other entries are dropped, and a field that is no list is absent. */
export const recordRows = z
  .array(z.unknown())
  .transform((rows) => rows.filter((row): row is JsonRecord => jsonRecord.safeParse(row).success))
  .optional()
  .catch(undefined);

/** The paging record of list replies, each field read on its own. */
export const pageInfoReply = looseRecord({ count: finiteNumber, pageIndex: finiteNumber, pageSize: finiteNumber, totalCount: finiteNumber })
  .optional()
  .catch(undefined);

/** A list reply {data, pageInfo}; some lists answer their rows as `items`. */
export const pageReply = looseRecord({ data: recordRows, items: recordRows, pageInfo: pageInfoReply }).catch({});
export type PageReply = z.infer<typeof pageReply>;
