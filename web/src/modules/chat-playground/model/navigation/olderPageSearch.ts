import type { ChatMessage } from '../../../../chat';

/** The list after one more older page was merged in front, with the cursor of the page before it. */
export interface OlderPage {
  messages: readonly ChatMessage[];
  hasMore: boolean;
  beforeId: string | undefined;
}

/** 50 pages of 20: a service that hands out pages without end is not followed further. */
export const OLDER_PAGE_SEARCH_MAX_PAGES = 50;

export type OlderPageSearchResult<T> = { kind: 'found'; match: T } | { kind: 'unavailable' } | { kind: 'failed' };

/**
 * Looks for something in the list, then in older pages one at a time until it turns up, history ends
 * or `maxPages` pages were read (default `OLDER_PAGE_SEARCH_MAX_PAGES`). A cursor seen before ends the
 * search: a service that hands out the same page again never loops it. `loadOlder` answers undefined
 * when the list it would extend is no longer the one on screen (the user moved to another session);
 * the search then answers undefined, as it does when `isCurrent` says its asker has gone.
 */
export async function searchOlderPages<T>(input: {
  find: (messages: readonly ChatMessage[]) => T | undefined;
  messages: readonly ChatMessage[];
  hasMore: boolean;
  beforeId: string | undefined;
  loadOlder: () => Promise<OlderPage | undefined>;
  isCurrent?: () => boolean;
  maxPages?: number;
}): Promise<OlderPageSearchResult<T> | undefined> {
  let messages = input.messages;
  let hasMore = input.hasMore;
  let cursor = input.beforeId;
  const seen = new Set<string>();
  for (;;) {
    const match = input.find(messages);
    if (match !== undefined) return { kind: 'found', match };
    if (!hasMore || !cursor || seen.has(cursor) || seen.size >= (input.maxPages ?? OLDER_PAGE_SEARCH_MAX_PAGES)) return { kind: 'unavailable' };
    seen.add(cursor);
    let page: OlderPage | undefined;
    try {
      page = await input.loadOlder();
    } catch {
      return input.isCurrent?.() === false ? undefined : { kind: 'failed' };
    }
    if (!page || input.isCurrent?.() === false) return undefined;
    messages = page.messages;
    hasMore = page.hasMore;
    cursor = page.beforeId;
  }
}
