import { describe, expect, it } from 'vitest';

import { avatarGlyphName, avatarImageSrc, avatarInitials } from './messageAvatar';

describe('message avatars', () => {
  it.each([
    ['https://cdn.test/a.png', 'https://cdn.test/a.png'],
    ['/api/v1/icons/a.png', 'https://api.test/api/v1/icons/a.png'],
    ['blob:https://app.test/1', 'blob:https://app.test/1'],
    ['javascript:alert(1)', undefined],
    ['data:image/svg+xml,<svg/>', undefined],
    ['https://user:pw@cdn.test/a.png', undefined],
    ['  ', undefined],
  ])('%s loads from %s', (value, expected) => {
    expect(avatarImageSrc(value, 'https://api.test')).toBe(expected);
  });

  it.each([
    [{ type: 'preset' as const, icon: 'agent-3' }, 'bot'],
    [{ type: 'preset' as const, icon: 'search' }, 'search'],
    [{ type: 'custom' as const, imageUrl: 'https://cdn.test/a.png' }, undefined],
    [undefined, undefined],
  ])('%j draws the glyph %s', (avatar, glyph) => {
    expect(avatarGlyphName(avatar)).toBe(glyph);
  });

  it.each([
    ['release bot', 'RB'],
    ['ops_helper-agent', 'OH'],
    ['张三', '张'],
    ['  ', ''],
  ])('%s has the initials %s', (name, initials) => {
    expect(avatarInitials(name)).toBe(initials);
  });
});
