import { describe, expect, it } from 'vitest';

import { accessSelectionOf, accessSubjectOptionsOf, resolveCreatorOption, type AccessSubjectOption } from './accessSubjects';

const reply = {
  content: {
    acntInfos: { data: [
      { user_uuid: 'acnt_1', display_name: 'Ada', username: 'ada', email: 'ada@x.test' },
      { uuid: 'user_2', name: 'Not an account' },
      { account: 'acnt_3', username: 'acnt_3' },
      { user_uuid: 'acnt_1', display_name: 'Ada again' },
      { id: 'acnt_4', name: 'Bo', email: 'Bo' },
    ] },
    roleInfos: { data: ['ops', { role_uuid: 'r1', display_name: 'Reviewers', desc: 'Review' }, { uuid: 'r2' }, { name: 'nameonly' }, 'ops'] },
  },
};

describe('accessSubjectOptionsOf', () => {
  it('gives roles first, then only "acnt_" members, each once', () => {
    expect(accessSubjectOptionsOf(reply)).toEqual([
      { id: 'ops', kind: 'role', label: 'ops' },
      { id: 'r1', kind: 'role', label: 'Reviewers', description: 'Review' },
      { id: 'nameonly', kind: 'role', label: 'nameonly' },
      { id: 'acnt_1', kind: 'member', label: 'Ada', description: 'ada / ada@x.test' },
      { id: 'acnt_3', kind: 'member', label: 'acnt_3' },
      { id: 'acnt_4', kind: 'member', label: 'Bo' },
    ]);
  });

  it.each([
    ['review', ['r1']],
    ['ADA@X', ['acnt_1']],
    ['acnt_3', ['acnt_3']],
    ['  ', ['ops', 'r1', 'nameonly', 'acnt_1', 'acnt_3', 'acnt_4']],
  ])('search %j', (search, ids) => {
    expect(accessSubjectOptionsOf(reply.content, search).map((option) => option.id)).toEqual(ids);
  });

  it('reads a malformed reply as no options', () => {
    expect(accessSubjectOptionsOf('nope')).toEqual([]);
    expect(accessSubjectOptionsOf({ acntInfos: { data: 'x' } })).toEqual([]);
  });
});

const info = { email: null, iconUrl: null, kind: null, mobile: null, name: null, uuid: null };
const options: AccessSubjectOption[] = [{ id: 'acnt_7', kind: 'member', label: 'Grace' }];

describe('resolveCreatorOption', () => {
  it.each([
    ['e-mail first', { creatorInfo: { ...info, uuid: 'acnt_7', email: 'g@x.test', name: 'G' }, createdBy: '' }, { id: 'acnt_7', kind: 'member', label: 'g@x.test' }],
    ['id from "user:", label from the options', { creatorInfo: info, createdBy: 'user:acnt_7' }, { id: 'acnt_7', kind: 'member', label: 'Grace' }],
    ['a bare id', { creatorInfo: info, createdBy: 'acnt_7' }, { id: 'acnt_7', kind: 'member', label: 'Grace' }],
    ['another prefix names nobody', { creatorInfo: info, createdBy: 'bot:acnt_7' }, null],
  ])('%s', (_name, detail, expected) => {
    expect(resolveCreatorOption(detail, options, null, { allowIdFallback: false, isLoading: false })).toEqual(expected);
  });

  it('without a label: loading mark, the previous label, then none or the id', () => {
    const detail = { creatorInfo: info, createdBy: 'user:acnt_9' };
    expect(resolveCreatorOption(detail, [], null, { allowIdFallback: false, isLoading: true })).toEqual({ id: 'acnt_9', kind: 'member', label: '', isLoading: true });
    expect(resolveCreatorOption(detail, [], { id: 'acnt_9', kind: 'member', label: 'Kept' }, { allowIdFallback: false, isLoading: false })?.label).toBe('Kept');
    expect(resolveCreatorOption(detail, [], null, { allowIdFallback: false, isLoading: false })).toBeNull();
    expect(resolveCreatorOption(detail, [], null, { allowIdFallback: true, isLoading: false })?.label).toBe('acnt_9');
  });
});

describe('accessSelectionOf', () => {
  it.each([
    ['choosing All Members', ['user:acnt_7', '__all_members__'], ['user:acnt_7'], ['*']],
    ['a member after All Members', ['*', 'user:acnt_2'], ['*'], ['user:acnt_7', 'user:acnt_2']],
    ['the creator stays first and once', ['role:r1', 'user:acnt_7'], ['user:acnt_7'], ['user:acnt_7', 'role:r1']],
  ])('%s', (_name, chosen, previous, expected) => {
    expect(accessSelectionOf(chosen, previous, 'user:acnt_7')).toEqual(expected);
  });
});
