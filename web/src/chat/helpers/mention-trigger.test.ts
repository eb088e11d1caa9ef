import { describe, expect, it } from 'vitest';
import { detectMentionTrigger } from './mention-trigger';

describe('detectMentionTrigger', () => {
  it.each([
    ['/', 1, { trigger: '/', query: '', start: 0, end: 1, scope: 'skill' }],
    ['run /Dep', 8, { trigger: '/', query: 'dep', start: 4, end: 8, scope: 'skill' }],
    ['hi @Ann', 7, { trigger: '@', query: 'ann', start: 3, end: 7, scope: 'member' }],
    ['（@服务', 4, { trigger: '@', query: '服务', start: 1, end: 4, scope: 'member' }],
    ['😀 @x', 5, { trigger: '@', query: 'x', start: 3, end: 5, scope: 'member' }],
    ['see @ann later', 8, { trigger: '@', query: 'ann', start: 4, end: 8, scope: 'member' }],
    ['and/or', 4, null],
    ['a@b.c', 2, null],
    ['//', 2, null],
    ['@ann bob', 8, null],
    ['@a/b', 4, null],
    ['@ann', 9, null],
    ['@ann', -1, null],
  ] as const)('%j at %i', (text, caret, expected) => {
    expect(detectMentionTrigger(text, caret)).toEqual(expected);
  });
});
