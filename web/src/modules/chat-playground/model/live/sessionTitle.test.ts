import { describe, expect, it } from 'vitest';

import { newestTitle, replacesTitle } from './sessionTitle';

describe('replacesTitle', () => {
  it.each([
    { name: 'nothing known yet', known: undefined, incoming: { title: 'B' }, replaces: true },
    { name: 'a blank title never', known: { title: 'A' }, incoming: { title: '  ', updatedAt: '2026-01-02T00:00:00Z' }, replaces: false },
    { name: 'a known title without time', known: { title: 'A' }, incoming: { title: 'B' }, replaces: true },
    { name: 'no time against a time', known: { title: 'A', updatedAt: '2026-01-02T00:00:00Z' }, incoming: { title: 'B', updatedAt: null }, replaces: false },
    { name: 'a later time', known: { title: 'A', updatedAt: '2026-01-02T00:00:00Z' }, incoming: { title: 'B', updatedAt: '2026-01-02T00:00:01Z' }, replaces: true },
    { name: 'the same time', known: { title: 'A', updatedAt: '2026-01-02T00:00:00Z' }, incoming: { title: 'B', updatedAt: '2026-01-02T00:00:00.000Z' }, replaces: true },
    { name: 'an earlier time', known: { title: 'A', updatedAt: '2026-01-02T00:00:00Z' }, incoming: { title: 'B', updatedAt: '2026-01-01T23:59:59Z' }, replaces: false },
    { name: 'unreadable times that differ', known: { title: 'A', updatedAt: 'v1' }, incoming: { title: 'B', updatedAt: 'v2' }, replaces: false },
  ])('$name', ({ known, incoming, replaces }) => {
    expect(replacesTitle(known, incoming)).toBe(replaces);
  });

  it('keeps the newest of several', () => {
    expect(newestTitle([{ title: 'detail', updatedAt: '2026-01-02T00:00:00Z' }, { title: 'host', updatedAt: '2026-01-01T00:00:00Z' }, { title: 'event', updatedAt: '2026-01-03T00:00:00Z' }])?.title).toBe('event');
    expect(newestTitle([{ title: 'detail', updatedAt: '2026-01-02T00:00:00Z' }, undefined])?.title).toBe('detail');
  });
});
