import { describe, expect, it } from 'vitest';

import { bytesToBase64, validateCredential, validateCredentialFileSize, type CredentialInput } from './credentialValidation';

describe('validateCredential', () => {
  it.each<[string, CredentialInput, string | undefined]>([
    ['a good text', { name: 'MYSQL_PASSWORD', kind: 'text', value: 'pw' }, undefined],
    ['a name starting with a digit', { name: '1ABC', kind: 'text', value: 'pw' }, 'name'],
    ['a 129-character name', { name: `A${'b'.repeat(128)}`, kind: 'text', value: 'pw' }, 'name'],
    ['a 128-character name', { name: `_${'b'.repeat(127)}`, kind: 'text', value: 'pw' }, undefined],
    ['a name with a dash', { name: 'MY-KEY', kind: 'text', value: 'pw' }, 'name'],
    ['an empty text', { name: 'K', kind: 'text', value: '' }, 'empty'],
    ['a text with NUL', { name: 'K', kind: 'text', value: 'a\u0000b' }, 'nul'],
    ['a text of 262,145 UTF-8 bytes', { name: 'K', kind: 'text', value: `${'é'.repeat(131_072)}a` }, 'size'],
    ['a 262,145-byte file', { name: 'K', kind: 'file', bytes: new Uint8Array(262_145) }, 'size'],
    ['a NUL byte in a file', { name: 'K', kind: 'file', bytes: new Uint8Array([0, 1]) }, undefined],
  ])('%s', (_name, input, reason) => {
    expect(validateCredential(input)).toBe(reason);
  });

  it('checks a picked file by its size', () => {
    expect([validateCredentialFileSize(0), validateCredentialFileSize(262_144), validateCredentialFileSize(262_145)]).toEqual(['empty', undefined, 'size']);
  });
});

describe('bytesToBase64', () => {
  it('matches the standard encoding across chunk borders', () => {
    const bytes = new Uint8Array(262_144).map((_, index) => (index * 31) % 256);
    let binary = '';
    for (const byte of bytes) binary += String.fromCharCode(byte);
    expect(bytesToBase64(bytes)).toBe(btoa(binary));
    expect(bytesToBase64(new Uint8Array([255, 0]))).toBe('/wA=');
  });
});
