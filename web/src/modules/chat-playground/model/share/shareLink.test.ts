import { describe, expect, it } from 'vitest';

import { DAY_MS, presetExpiry, safeShareUrl, shareLinkOf, shareTokenFromHash } from './shareLink';

describe('share links', () => {
  it.each<[unknown, string | undefined]>([
    ['https://s.example/x', 'https://s.example/x'],
    ['http://127.0.0.1:4100/share/session#t', 'http://127.0.0.1:4100/share/session#t'],
    ['keph://app/share/session#t', undefined],
    ['javascript:alert(1)', undefined],
    ['/share/session#t', undefined],
    [42, undefined],
  ])('%j is offered as %j', (value, expected) => {
    expect(safeShareUrl(value)).toBe(expected);
  });

  it('falls back to the fragment link only where the origin is public', () => {
    expect(shareLinkOf({ token: 'tok' }, 'https://web.example/share/session', true)).toBe('https://web.example/share/session#tok');
    expect(shareLinkOf({ token: 'tok' }, 'https://web.example/share/session', false)).toBeUndefined();
    expect(shareLinkOf({ token: 'tok', shortUrl: 'https://s.example/a' }, undefined, false)).toBe('https://s.example/a');
  });

  it.each<[string, string | undefined]>([
    ['#abc-DEF_1.2~', 'abc-DEF_1.2~'],
    ['#', undefined],
    ['#<script>', undefined],
    ['#%E0%A4%A', undefined],
    [`#${'a'.repeat(600)}`, undefined],
  ])('reads the token of %s', (hash, token) => {
    expect(shareTokenFromHash(hash)).toBe(token);
  });

  it('computes expiries and refuses a custom one in the past', () => {
    const now = Date.UTC(2026, 2, 1, 12);
    expect(presetExpiry('7', now)?.getTime()).toBe(now + 7 * DAY_MS);
    expect(presetExpiry('permanent', now)).toBeNull();
    expect(presetExpiry('custom', now, { date: '2020-01-01', hour: 0, minute: 0 })).toBeUndefined();
    expect(presetExpiry('custom', now, { date: '2099-01-01', hour: 8, minute: 30 })?.getHours()).toBe(8);
  });
});
