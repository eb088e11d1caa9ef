// Reading list replies and walking every page of a scope.
import { z } from 'zod';

const count = z.number().refine(Number.isFinite).optional().catch(undefined);
const listReplySchema = z.looseObject({
  data: z.array(z.unknown()).optional().catch(undefined),
  skills: z.array(z.unknown()).optional().catch(undefined),
  pageInfo: z
    .looseObject({ count, pageIndex: count, pageSize: count, totalCount: count })
    .optional()
    .catch(undefined),
});

export interface SkillPage {
  rows: unknown[];
  pageIndex?: number;
  pageSize?: number;
  totalCount?: number;
  count?: number;
}

/** A page of records: `data`, else (when that is empty) `skills`. */
export function readSkillPage(reply: unknown): SkillPage {
  const parsed = listReplySchema.safeParse(reply);
  if (!parsed.success) return { rows: [] };
  const { data, skills, pageInfo } = parsed.data;
  const rows = data && data.length > 0 ? data : (skills ?? []);
  return { rows, ...pageInfo };
}

export const ALL_SKILLS_PAGE_SIZE = 200;
// A backend that keeps answering full pages must not keep the loop going for ever.
const MAX_PAGES = 500;

/** Every row of a listing, page by page. */
export async function collectAllPages(fetchPage: (page: number, pageSize: number) => Promise<unknown>): Promise<unknown[]> {
  const rows: unknown[] = [];
  let page = 1;
  for (let round = 0; round < MAX_PAGES; round += 1) {
    const reply = readSkillPage(await fetchPage(page, ALL_SKILLS_PAGE_SIZE));
    rows.push(...reply.rows);
    const total = reply.totalCount ?? rows.length;
    if (rows.length >= total || reply.rows.length === 0 || reply.count === 0) break;
    if (reply.pageIndex !== undefined && reply.pageSize !== undefined && reply.pageIndex * reply.pageSize >= total) break;
    page = Math.max(page + 1, (reply.pageIndex ?? 0) + 1);
  }
  return rows;
}
