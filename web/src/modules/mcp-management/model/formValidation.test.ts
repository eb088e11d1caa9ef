import { describe, expect, it } from 'vitest';

import { emptyDraft } from './formDraft';
import { isDraftValid, validateDraft } from './formValidation';

describe('validateDraft', () => {
  it('asks for a name and the transport\'s target', () => {
    expect(validateDraft(emptyDraft('stdio'))).toMatchObject({ name: 'validation.nameRequired', command: 'validation.commandRequired' });
    expect(validateDraft(emptyDraft('http'))).toMatchObject({ url: 'validation.urlRequired' });
  });

  it.each([
    ['headers', [{ key: 'Authorization', value: 'a' }, { key: 'authorization', value: 'b' }], { 0: 'validation.headerKeysUnique', 1: 'validation.headerKeysUnique' }],
    ['env', [{ key: 'PATH', value: 'a' }, { key: 'path', value: 'b' }], {}],
    ['env', [{ key: 'PATH', value: 'a' }, { key: 'PATH', value: 'b' }], { 0: 'validation.envKeysUnique', 1: 'validation.envKeysUnique' }],
    ['env', [{ key: '', value: 'orphan' }, { key: '', value: '' }], { 0: 'validation.rowKeyRequired' }],
  ] as const)('%s rows %j', (field, rows, expected) => {
    expect(validateDraft({ ...emptyDraft(), [field]: rows })[field]).toEqual(expected);
  });

  it('judges only the rows the transport uses', () => {
    const dupHeaders = [{ key: 'A', value: '1' }, { key: 'a', value: '2' }];
    expect(isDraftValid({ ...emptyDraft('stdio'), name: 'n', command: 'x', headers: dupHeaders })).toBe(true);
    expect(isDraftValid({ ...emptyDraft('http'), name: 'n', url: 'https://x', headers: dupHeaders })).toBe(false);
  });
});
