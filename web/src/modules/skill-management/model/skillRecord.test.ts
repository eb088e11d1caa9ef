import { describe, expect, it } from 'vitest';

import { HttpError } from '../../../http';
import { collectAllPages, readSkillPage } from './skillPaging';
import { skillErrorToast } from './skillErrorToast';
import { skillWriteBody, toSkillItem } from './skillRecord';
import { SkillTextError } from './skillTextError';

describe('toSkillItem', () => {
  it.each([
    ['uuid trimmed, id falls back to it', { uuid: ' s1 ' }, { skillUuid: 's1', id: 's1' }],
    ['id stands in for a missing uuid', { id: ' k ' }, { skillUuid: 'k', id: 'k' }],
    ['empty texts are absent', { uuid: 'a', name: '  ', description: '' }, { name: undefined, description: undefined }],
    ['status words count as enabled', { uuid: 'a', status: ' Enabled ' }, { enabled: true, rawStatus: 'Enabled' }],
    ['other status is disabled', { uuid: 'a', status: 'draft' }, { enabled: false }],
    ['"Upload" source type counts as imported', { uuid: 'a', source_type: 'Upload' }, { isImported: true, importSourceLabel: 'zip' }],
    ['scope market is imported from the market', { uuid: 'a', scope: 'market' }, { isImported: true, importSourceLabel: 'market' }],
    ['an original archive is imported', { uuid: 'a', original_is_zip: true }, { isImported: true, originalIsZip: true }],
    ['a workspace skill is not imported', { uuid: 'a', scope: 'workspace', source_type: 'manual' }, { isImported: false, importSourceLabel: undefined }],
    ['preset icon of the configuration', { uuid: 'a', icon_config: { type: 'preset', preset: { icon: 'search' } } }, { icon: 'search' }],
    ['metadata icon when it is a preset', { uuid: 'a', metadata: { icon: 'database' } }, { icon: 'database' }],
    ['unknown icons give spark', { uuid: 'a', metadata: { icon: 'rocket' } }, { icon: 'spark' }],
    ['fields of the wrong type read as absent', { uuid: 'a', name: 7, status: [], file_content: {} }, { name: undefined, enabled: false, documentation: '' }],
  ])('%s', (_, record, expected) => {
    expect(toSkillItem(record)).toMatchObject(expected);
  });

  it.each([[{}], [{ uuid: ' ', id: '' }], ['text'], [null]])('a record without uuid and id fails: %j', (record) => {
    expect(() => toSkillItem(record)).toThrow(SkillTextError);
  });

  it('keeps the market origin only with publisher and id', () => {
    expect(toSkillItem({ uuid: 'a', metadata: { market: { publisher: 'p', id: 'x', version: '1' } } }).market).toMatchObject({ publisher: 'p', id: 'x' });
    expect(toSkillItem({ uuid: 'a', metadata: { market: { publisher: 'p', id: ' ' } } }).market).toBeUndefined();
  });
});

describe('skillWriteBody', () => {
  it('builds create and update bodies', () => {
    const draft = { name: ' n ', description: ' d ', documentation: ' doc ', icon: 'code' };
    expect(skillWriteBody(draft, 'create')).toEqual({
      description: 'd',
      file_content: ' doc ',
      icon_config: { type: 'preset', preset: { icon: 'code' } },
      metadata: { icon: 'code' },
      name: 'n',
      scope: 'workspace',
    });
    expect(skillWriteBody(draft, 'update')).not.toHaveProperty('scope');
  });
});

describe('paging', () => {
  const pageOf = (pageIndex: number, totalCount: number, size: number, pageSize = 200) => ({
    data: Array.from({ length: size }, (_, i) => ({ uuid: `s${pageIndex}-${i}` })),
    pageInfo: { pageIndex, pageSize, totalCount, count: size },
  });

  it.each([
    ['450 in all: three pages', (p: number) => pageOf(p, 450, p < 3 ? 200 : 50), [1, 2, 3], 450],
    ['an empty page stops', (p: number) => pageOf(p, 900, p === 1 ? 200 : 0), [1, 2], 200],
    ['no page info: one page', () => ({ data: [{ uuid: 'a' }] }), [1], 1],
    ['a page index ahead moves the next request on', (p: number) => pageOf(p === 1 ? 2 : p, 800, 200), [1, 3, 4], 600],
    ['a reply that is not a page gives nothing', () => 'oops', [1], 0],
  ])('%s', async (_, reply, pages, count) => {
    const asked: number[] = [];
    const rows = await collectAllPages(async (page) => {
      asked.push(page);
      return reply(page);
    });
    expect(asked).toEqual(pages);
    expect(rows).toHaveLength(count);
  });

  it('uses `skills` when `data` is empty', () => {
    expect(readSkillPage({ data: [], skills: [{ uuid: 'x' }] }).rows).toEqual([{ uuid: 'x' }]);
  });
});

describe('skillErrorToast', () => {
  const t = (key: string, params?: Record<string, string | number>) => `t:${key}${params?.status ? `:${params.status}` : ''}`;
  const common = (known: Record<string, string>) => (key: string) => known[key] ?? key;
  const httpError = (errorCode: string | null, backendMessage: string | null) =>
    new HttpError({
      message: 'm', kind: 'business', status: 400, statusText: null, code: 400, errorCode, backendMessage, traceId: null,
      retryAfterSeconds: null, translationKey: null, data: null, method: 'POST', url: '/x', notify: true,
    });

  it.each([
    ['a known code uses its text', httpError('permission_denied', 'raw'), { 'httpError.codes.permission_denied': 'No right' }, { title: 'F', description: 'No right' }],
    ['an unknown code uses the message without its code', httpError('odd_code', 'Backend says no'), {}, { title: 'F', description: 'Backend says no' }],
    ['a name clash is its message alone', httpError('skill_name_already_exists', 'x'), { 'httpError.codes.skill_name_already_exists': 'Exists' }, { title: 'Exists' }],
    ['a keyed failure is translated', new SkillTextError('marketplace.errors.downloadFailed', { status: 403 }), {}, { title: 'F', description: 't:marketplace.errors.downloadFailed:403' }],
    ['a plain error gives its message', new Error('boom'), {}, { title: 'F', description: 'boom' }],
    ['anything else: the title alone', 'weird', {}, { title: 'F' }],
  ])('%s', (_, error, known, expected) => {
    expect(skillErrorToast(error, 'F', t, common(known))).toEqual(expected);
  });
});
