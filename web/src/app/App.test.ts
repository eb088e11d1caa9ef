import { describe, expect, it } from 'vitest';

import { isPublicDocumentPath } from './App';

describe('pages outside the bootstrap gate', () => {
  it.each([
    ['/login', 'native', true],
    ['/register/', 'native', true],
    ['/login', 'lantrel', false],
    ['/share/session', 'lantrel', true],
    ['/share/session/', 'lantrel', false],
    ['/agents', 'native', false],
  ])('%s under the %s entry: %s', (path, entry, expected) => {
    expect(isPublicDocumentPath(path, entry)).toBe(expected);
  });
});
