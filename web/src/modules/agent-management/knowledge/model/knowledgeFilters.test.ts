import { describe, expect, it } from 'vitest';

import { EMPTY_FILTERS, isExactTitle, listRequestBody, readLocatorSearch, tagKVQuery } from './knowledgeFilters';
import { knowledgeListSchema, listTotal } from './knowledgeNote';
import { runbookChatRequest } from './runbookChatRequest';

describe('tagKVQuery', () => {
  it.each([
    [[{ key: 'service', value: 'web' }], 'service:"web"'],
    [[{ key: 'team', value: 'payments "core"' }, { key: 'path', value: 'C:\\logs' }], 'team:"payments \\"core\\"" path:"C:\\\\logs"'],
    [[], ''],
  ])('%j', (locators, expected) => {
    expect(tagKVQuery(locators)).toBe(expected);
  });
});

describe('listRequestBody', () => {
  it('sends only the filters that are set', () => {
    expect(listRequestBody({ ...EMPTY_FILTERS, search: '  disk ' }, 2)).toEqual({ pageIndex: 2, pageSize: 20, search: 'disk' });
    expect(
      listRequestBody({ search: '', noteType: 'runbook', tags: ['a'], locators: [{ key: 'k', value: 'v' }], favorites: true }, 1),
    ).toEqual({ pageIndex: 1, pageSize: 20, search: '', tags: ['a'], tagKVQuery: 'k:"v"', noteType: 'runbook', isFavourited: true });
  });
});

describe('readLocatorSearch', () => {
  it.each([
    ['serv', { kind: 'keys', keySearch: 'serv' }],
    [' service : we:b ', { kind: 'values', key: 'service', valueSearch: 'we:b' }],
    ['service:', { kind: 'values', key: 'service', valueSearch: '' }],
  ])('%j', (text, expected) => {
    expect(readLocatorSearch(text)).toEqual(expected);
  });
});

it.each([
  ['  Disk Full ', 'disk full', true],
  ['disk', 'Disk full', false],
  ['', '', false],
])('exact title %j ~ %j', (search, title, expected) => {
  expect(isExactTitle(search, title)).toBe(expected);
});

describe('runbookChatRequest', () => {
  it('mentions the note by title and asks for the runbook skill', () => {
    const request = runbookChatRequest({ noteUUID: 'n1', title: 'Disk 🚒 full' }, 'Please run this Runbook.');
    expect(request.text).toBe('@Disk 🚒 full /runbook-dsl Please run this Runbook.');
    expect(request.mentionEntities).toEqual([
      { entityType: 'reference', targetKind: 'runbook', targetId: 'n1', dataName: 'Disk 🚒 full', startUtf16: 0, endUtf16: 13 },
    ]);
    expect(request.requestedSkills).toEqual([{ order: 1, skillName: 'runbook-dsl', taskSpanText: 'Please run this Runbook.' }]);
  });
});

describe('knowledgeListSchema', () => {
  it('reads malformed rows as absent and odd fields as defaults', () => {
    const list = knowledgeListSchema.parse({
      data: [{ noteUUID: 'a', title: 'A', noteType: 'whiteboard', etag: 5 }, { title: 'no id' }, 'junk'],
      pageInfo: {},
      canCreate: 'yes',
    });
    expect(list.data).toEqual([
      expect.objectContaining({ noteUUID: 'a', noteType: 'normal', etag: '', canEdit: false, tags: [] }),
    ]);
    expect(list.canCreate).toBe(false);
    expect(listTotal(list, 3)).toBe(41);
  });
});
