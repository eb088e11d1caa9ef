import { KNOWLEDGE_PAGE_SIZE, type NoteType } from './knowledgeNote';

export interface KnowledgeLocator {
  key: string;
  value: string;
}

export interface KnowledgeFilters {
  search: string;
  /** "" for every type. */
  noteType: NoteType | '';
  tags: string[];
  locators: KnowledgeLocator[];
  favorites: boolean;
}

export const EMPTY_FILTERS: KnowledgeFilters = { search: '', noteType: '', tags: [], locators: [], favorites: false };

function quoted(value: string): string {
  return `"${value.replace(/[\\"]/g, (char) => `\\${char}`)}"`;
}

/** The business-locator query: key:"value" pairs joined by single blanks. */
export function tagKVQuery(locators: readonly KnowledgeLocator[]): string {
  return locators.map((locator) => `${locator.key}:${quoted(locator.value)}`).join(' ');
}

/** The body of the list request for a page of the filtered notes. */
export function listRequestBody(filters: KnowledgeFilters, pageIndex: number): Record<string, unknown> {
  return {
    pageIndex,
    pageSize: KNOWLEDGE_PAGE_SIZE,
    search: filters.search.trim(),
    ...(filters.tags.length > 0 ? { tags: filters.tags } : {}),
    ...(filters.locators.length > 0 ? { tagKVQuery: tagKVQuery(filters.locators) } : {}),
    ...(filters.noteType !== '' ? { noteType: filters.noteType } : {}),
    ...(filters.favorites ? { isFavourited: true } : {}),
  };
}

export type LocatorSearch = { kind: 'keys'; keySearch: string } | { kind: 'values'; key: string; valueSearch: string };

/** A business-locator box: with a colon it searches the values of the key before it. */
export function readLocatorSearch(text: string): LocatorSearch {
  const colon = text.indexOf(':');
  if (colon < 0) return { kind: 'keys', keySearch: text.trim() };
  return { kind: 'values', key: text.slice(0, colon).trim(), valueSearch: text.slice(colon + 1).trim() };
}

export function sameLocator(a: KnowledgeLocator, b: KnowledgeLocator): boolean {
  return a.key === b.key && a.value === b.value;
}

/** Whether the committed search names this title exactly (case and surrounding blanks aside). */
export function isExactTitle(search: string, title: string): boolean {
  const wanted = search.trim().toLowerCase();
  return wanted !== '' && wanted === title.trim().toLowerCase();
}
