import { describe, expect, it } from 'vitest';

import { isSensitiveText } from './isSensitiveText';
import { maskedPreviewLines, maskSensitiveLines } from './maskSensitiveLines';

describe('isSensitiveText', () => {
  it.each([
    ['Authorization: Bearer abc', true],
    ['authorization = x', true],
    ['{"password": "hunter2"}', true],
    ['{\\"password\\": \\"hunter2\\"}', true],
    ['DB_PASSWORD=hunter2', true],
    ['x-api-key: 123', true],
    ['X_API_KEY=123', true],
    ['apikey=1', true],
    ['api-key : 1', true],
    ['client_secret=abc', true],
    ['secret-key: s', true],
    ['refresh_token="x"', true],
    ['id-token: x', true],
    ['Cookie: session=1', true],
    ['?token=abc.def', true],
    ["token: 'eyJhbGciOi'", true],
    ['curl -H "Bearer eyJhbGciOiJIUzI1NiJ9.x"', true],
    ['key sk-abcdefghijklmnopqrst', true],
    ['sk-proj-abcdefghijklmnop', true],
    ['-----BEGIN RSA PRIVATE KEY-----', true],
    ['-----BEGIN PRIVATE KEY-----', true],
    // near misses
    ['the password was reset yesterday', false],
    ['passwords must be long', false],
    ['max_tokens 4096 tokens used', false],
    ['a bearer token is required here', false],
    ['Bearer token expired', false],
    ['authorizations: 3', false],
    ['cookies are disabled', false],
    ['task-0123456789abcdef', false],
    ['risk-assessment-report-2024', false],
    ['sk-short', false],
    ['-----BEGIN PUBLIC KEY-----', false],
    ['token', false],
  ])('%s → %s', (text, expected) => {
    expect(isSensitiveText(text)).toBe(expected);
  });
});

describe('maskSensitiveLines', () => {
  it('flags single lines and whole private keys', () => {
    const text = ['ok', 'password=1', '-----BEGIN EC PRIVATE KEY-----', 'MHcCAQEE', '-----END EC PRIVATE KEY-----', 'done'].join('\n');
    expect(maskSensitiveLines(text).map((line) => line.sensitive)).toEqual([false, true, true, true, true, false]);
  });
});

describe('maskedPreviewLines', () => {
  it('keeps a private key masked when the cut drops its header', () => {
    const body = Array.from({ length: 40 }, () => 'MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7').join('\n');
    const text = `start\n-----BEGIN PRIVATE KEY-----\n${body}\n-----END PRIVATE KEY-----\nafter`;
    const tail = (value: string) => value.slice(-800).trimStart();
    const lines = maskedPreviewLines(text, tail);
    expect(lines.map((line) => line.text).join('\n')).toBe(tail(text));
    expect(lines.filter((line) => line.text.startsWith('MII')).every((line) => line.sensitive)).toBe(true);
    expect(lines.at(-1)).toEqual({ text: 'after', sensitive: false });
    expect(maskSensitiveLines(tail(text)).filter((line) => line.text.startsWith('MII')).some((line) => line.sensitive)).toBe(false);
  });
});
