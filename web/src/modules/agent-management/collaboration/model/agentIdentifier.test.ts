import { describe, expect, it } from 'vitest';

import { identifierSuffixOf, identifierToSave, isFullIdentifier, isValidIdentifierPrefix, maskedAgentUuid, prefixHintTone } from './agentIdentifier';

describe('identifier prefix', () => {
  it.each([
    ['ab', false],
    ['1abc', false],
    ['abc-', false],
    ['-abc', false],
    ['ab--cd', false],
    ['Abc', false],
    ['ab_cd', false],
    ['a'.repeat(33), false],
    ['abc', true],
    ['  abc  ', true],
    ['release-bot2', true],
    ['a1-b2-c3', true],
    ['a'.repeat(32), true],
  ])('%j valid: %s', (prefix, valid) => {
    expect(isValidIdentifierPrefix(prefix)).toBe(valid);
  });

  it.each([
    ['', 'neutral'],
    ['   ', 'neutral'],
    ['ab', 'error'],
    ['abc', 'success'],
  ])('hint for %j is %s', (prefix, tone) => {
    expect(prefixHintTone(prefix)).toBe(tone);
  });
});

describe('full identifier and suffix', () => {
  it.each([
    ['release-bot_a1b2c3', true],
    ['release-bot_A1B2C3', false],
    ['release-bot_a1b2c', false],
    ['re_a1b2c3', false],
    ['release-bot-_a1b2c3', false],
    ['3f2a9c1e-8d7b-4c6a-9e5f-1a2b3c4d5e6f', false],
  ])('%j is an identifier: %s', (value, full) => {
    expect(isFullIdentifier(value)).toBe(full);
  });

  it.each([
    [{ canonicalName: '', canonicalNameSuffix: '_k3v9xq' }, '_k3v9xq'],
    [{ canonicalName: 'ops-bot_k3v9xq', canonicalNameSuffix: 'bad' }, '_k3v9xq'],
    [{ canonicalName: 'ops-bot', canonicalNameSuffix: '' }, null],
    [{ canonicalName: 'ops-bot_k3v', canonicalNameSuffix: '_K3V9XQ' }, null],
  ])('suffix of %j is %j', (card, suffix) => {
    expect(identifierSuffixOf(card)).toBe(suffix);
  });

  it.each([
    ['ops-bot', '_k3v9xq', '', 'ops-bot_k3v9xq'],
    [' ops-bot ', '_k3v9xq', '', 'ops-bot_k3v9xq'],
    ['ops-bot', null, '', null],
    ['op', '_k3v9xq', '', null],
    ['ops-bot', '_k3v9xq', 'ops-bot_k3v9xq', null],
  ])('prefix %j with suffix %j over %j saves %j', (prefix, suffix, current, expected) => {
    expect(identifierToSave(prefix, suffix, current)).toBe(expected);
  });
});

describe('masked uuid', () => {
  it('keeps six characters of a 36-character uuid and masks the other 30', () => {
    expect(maskedAgentUuid('3f2a9c1e-8d7b-4c6a-9e5f-1a2b3c4d5e6f')).toBe(`3f2a9c${'*'.repeat(30)}`);
  });
  it('leaves a short value whole', () => {
    expect(maskedAgentUuid('abc')).toBe('abc');
  });
});
