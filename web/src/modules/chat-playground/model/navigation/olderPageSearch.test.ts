import { describe, expect, it } from 'vitest';

import { emptyDocument, type ChatMessage } from '../../../../chat';
import { OLDER_PAGE_SEARCH_MAX_PAGES, searchOlderPages, type OlderPage } from './olderPageSearch';

const message = (id: string): ChatMessage => ({ id, authorId: 'user:u', createdAt: new Date(0), content: emptyDocument() });

/** An endless history: every page is one older message and a fresh cursor. */
function endless() {
  let loaded = 0;
  let messages: ChatMessage[] = [message('m0')];
  return {
    loads: () => loaded,
    loadOlder: async (): Promise<OlderPage> => {
      loaded += 1;
      messages = [message(`m${-loaded}`), ...messages];
      return { messages, hasMore: true, beforeId: `c${loaded + 1}` };
    },
  };
}

const byId = (id: string) => (messages: readonly ChatMessage[]) => messages.find((entry) => entry.id === id);

describe('walking older pages', () => {
  it.each([
    { name: 'finds what a later page holds, as the finder gave it', wanted: 'm-3', maxPages: 10, want: 'found', loads: 3 },
    { name: 'stops after the page bound, however much history remains', wanted: 'm-30', maxPages: 5, want: 'unavailable', loads: 5 },
    { name: 'stops after 50 pages unless told otherwise', wanted: 'm-300', maxPages: undefined, want: 'unavailable', loads: OLDER_PAGE_SEARCH_MAX_PAGES },
    { name: 'finds what the list already holds without loading', wanted: 'm0', maxPages: 5, want: 'found', loads: 0 },
  ])('$name', async ({ wanted, maxPages, want, loads }) => {
    const history = endless();
    const result = await searchOlderPages({ find: byId(wanted), messages: [message('m0')], hasMore: true, beforeId: 'c1', loadOlder: history.loadOlder, ...(maxPages ? { maxPages } : {}) });
    expect(result?.kind).toBe(want);
    if (result?.kind === 'found') expect(result.match.id).toBe(wanted);
    expect(history.loads()).toBe(loads);
  });

  it('answers nothing when the list it extends has gone, and loads no further', async () => {
    let loads = 0;
    const loadOlder = async () => {
      loads += 1;
      return undefined;
    };
    expect(await searchOlderPages({ find: byId('gone'), messages: [], hasMore: true, beforeId: 'c1', loadOlder })).toBeUndefined();
    expect(loads).toBe(1);
  });
});
