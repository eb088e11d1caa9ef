import { describe, expect, it } from 'vitest';

import { isAgentWorkspacePath, resolveReturnTo, sanitizeReturnTo } from './returnTo';

describe('sanitizeReturnTo', () => {
  it.each([
    ['/agents/a1/workspace', '/agents/a1/workspace'],
    ['  /agents?tab=2#x  ', '/agents?tab=2#x'],
    ['/settingsx', '/settingsx'],
    ['//evil.test', '/agents'],
    ['/\\evil.test', '/agents'],
    ['/agents\\x', '/agents'],
    ['/a b', '/agents'],
    ['/a\tb', '/agents'],
    ['/a\u007fb', '/agents'],
    ['https://evil.test/', '/agents'],
    ['agents', '/agents'],
    ['/settings', '/agents'],
    ['/settings/general', '/agents'],
    ['/settings?x', '/agents'],
    ['/settings#top', '/agents'],
    ['', '/agents'],
  ])('%j → %j', (raw, expected) => {
    expect(sanitizeReturnTo(raw)).toBe(expected);
  });

  it('reads nothing but text', () => {
    expect(sanitizeReturnTo(undefined)).toBe('/agents');
    expect(sanitizeReturnTo({ toString: () => '/x' })).toBe('/agents');
  });
});

describe('resolveReturnTo', () => {
  it.each([
    ['?returnTo=%2Fagents%2Fa%2Fworkspace', { returnTo: '/other' }, '/agents/a/workspace'],
    ['?returnTo=%2F%2Fevil.test', { returnTo: '/other' }, '/agents'],
    ['', { returnTo: '/other' }, '/other'],
    ['', null, '/agents'],
  ])('%s with state %j → %s', (search, state, expected) => {
    expect(resolveReturnTo(search, state)).toBe(expected);
  });
});

describe('isAgentWorkspacePath', () => {
  it.each([
    ['/agents/a1/workspace', true],
    ['/agents/a1/workspace/skills', true],
    ['/agents/a1/workspace?x=1', true],
    ['/agents/a1/workspacex', false],
    ['/agents', false],
    ['/agents/a1/edit', false],
  ])('%s → %s', (path, expected) => {
    expect(isAgentWorkspacePath(path)).toBe(expected);
  });
});
