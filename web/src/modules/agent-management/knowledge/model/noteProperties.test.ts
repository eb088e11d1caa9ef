import { describe, expect, it } from 'vitest';

import type { KnowledgeNote } from './knowledgeNote';
import { changedProperties, propertiesOf, readLocatorRows } from './noteProperties';

const NOTE: KnowledgeNote = {
  noteUUID: 'n',
  title: 'Disk',
  noteType: 'runbook',
  isPublic: 1,
  tags: ['disk'],
  tagKV: { team: 'sre' },
  etag: 'e',
  isFavourited: false,
  canEdit: true,
  canDelete: true,
  canChangeVisibility: false,
};

describe('changedProperties', () => {
  it('sends only what changed, visibility only when it may change', () => {
    expect(changedProperties(NOTE, propertiesOf(NOTE))).toEqual({});
    expect(changedProperties(NOTE, { ...propertiesOf(NOTE), isPublic: 0, tags: ['disk', 'linux'] })).toEqual({ tags: ['disk', 'linux'] });
    expect(changedProperties({ ...NOTE, canChangeVisibility: true }, { ...propertiesOf(NOTE), isPublic: 0 })).toEqual({ isPublic: 0 });
  });
});

describe('readLocatorRows', () => {
  it.each([
    [[{ key: ' team ', value: ' sre ' }, { key: '', value: '' }], { team: 'sre' }],
    [[{ key: '', value: 'orphan' }], undefined],
    [[{ key: 'a', value: '1' }, { key: 'a', value: '2' }], undefined],
  ])('%j', (rows, expected) => {
    expect(readLocatorRows(rows)).toEqual(expected);
  });
});
