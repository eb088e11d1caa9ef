import { describe, expect, it } from 'vitest';

import { decodeInstallConfig, encodeInstallConfig, installDocumentOf, modelAccessErrors } from './installDocument';
import { DEFAULT_MODEL_ACCESS, firstErrorField, isValidDuration, type ModelAccessForm } from './modelAccess';

const CERT = '-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIU\n-----END CERTIFICATE-----';
const KEY = '-----BEGIN PRIVATE KEY-----\nMIGHAgEAMBMGByqGSM49\n-----END PRIVATE KEY-----';
const form = (patch: Partial<ModelAccessForm> = {}): ModelAccessForm => ({
  ...DEFAULT_MODEL_ACCESS,
  mode: 'byok',
  endpoints: 'https://etcd-1.test:2379\n\n https://etcd-2.test:2379 ',
  password: 'pw',
  ...patch,
});

describe('validateModelAccess', () => {
  it('has no errors for platform models', () => {
    expect(modelAccessErrors({ ...DEFAULT_MODEL_ACCESS, endpoints: 'junk' })).toEqual({});
  });

  it.each([
    ['https://a.test:2379\nhttp://b.test:2379', 'endpoint'],
    ['https://[::1]:2379', undefined],
    ['https://a.test:0', 'endpoint'],
    ['https://a.test:65536', 'endpoint'],
    ['https://a.test', 'endpoint'],
    ['https://a.test:2379/path', 'endpoint'],
    ['https://user@a.test:2379', 'endpoint'],
    ['  \n ', 'required'],
  ])('endpoints %j → %s', (endpoints, code) => {
    expect(modelAccessErrors(form({ endpoints })).endpoints).toBe(code);
  });

  it.each([
    ['10s', true],
    ['1m30s', true],
    ['.5s', true],
    ['1.s', true],
    ['1.5h', true],
    ['300µs', true],
    ['2μs', true],
    ['0s', false],
    ['10', false],
    ['10 s', false],
    ['9999999999h', false],
    ['', false],
  ])('duration %j valid %s', (text, valid) => {
    expect(isValidDuration(text)).toBe(valid);
  });

  it.each([
    ['a certificate without its key', { certPem: CERT }, { clientKeyPem: 'pair' }],
    ['a CA with an http endpoint', { endpoints: 'http://a.test:2379', caPem: CERT }, { caPem: 'https' }],
    ['a key that is no PEM', { certPem: CERT, clientKeyPem: 'secret' }, { clientKeyPem: 'pem' }],
    ['a blank user and a NUL in the key', { user: ' ', key: 'a\u0000b' }, { user: 'required', key: 'required' }],
    ['a blank password is a password', { password: ' ' }, {}],
    ['a bad time-out', { requestTimeout: '10 s' }, { requestTimeout: 'timeout' }],
  ])('%s', (_name, patch, errors) => {
    expect(modelAccessErrors(form(patch))).toEqual(errors);
  });

  it('refuses a document just above 64 KiB on the password field', () => {
    const base = JSON.stringify(installDocumentOf(form({ password: '' }))).length;
    expect(modelAccessErrors(form({ password: 'p'.repeat(65_536 - base) }))).toEqual({});
    expect(modelAccessErrors(form({ password: 'p'.repeat(65_537 - base) }))).toEqual({ password: 'size' });
  });

  it('focuses the earliest field, the pair error before PEM formats', () => {
    expect(firstErrorField({ caPem: 'pem', user: 'required' })).toBe('user');
    expect(firstErrorField({ caPem: 'pem', clientKeyPem: 'pair' })).toBe('clientKeyPem');
    expect(firstErrorField({ password: 'size' })).toBe('password');
    expect(firstErrorField({})).toBeNull();
  });
});

const b64 = (text: string) => btoa(Array.from(new TextEncoder().encode(text), (byte) => String.fromCharCode(byte)).join(''));

describe('install document', () => {
  it('keeps its key order and leaves out an empty tls', () => {
    expect(JSON.stringify(installDocumentOf(form()))).toBe(
      '{"schema_version":1,"endpoints":["https://etcd-1.test:2379","https://etcd-2.test:2379"],"user":"kph-agent","password":"pw","key":"kph-agent/byok/providers","request_timeout":"10s"}',
    );
    expect(installDocumentOf(form({ caPem: CERT })).tls).toEqual({ ca_pem: CERT });
  });

  it('encodes UTF-8 JSON in standard base64 and decodes it back', () => {
    const value = form({ password: 'pässwörd', certPem: CERT, clientKeyPem: KEY });
    const encoded = encodeInstallConfig(value);
    expect(new TextDecoder().decode(Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0)))).toContain('"password":"pässwörd"');
    expect(decodeInstallConfig(encoded)).toEqual({ ...value, endpoints: 'https://etcd-1.test:2379\nhttps://etcd-2.test:2379' });
  });

  it('refuses to encode platform models or an invalid form', () => {
    expect(() => encodeInstallConfig(DEFAULT_MODEL_ACCESS)).toThrow('Invalid installation configuration');
    expect(() => encodeInstallConfig(form({ password: '' }))).toThrow('Invalid installation configuration');
  });

  const good = encodeInstallConfig(form());
  // A document whose base64 ends in "==": the character before carries four unused bits.
  const padded = (() => {
    let json = JSON.stringify(installDocumentOf(form()));
    while (new TextEncoder().encode(json).length % 3 !== 1) json += ' ';
    const canonical = b64(json);
    const last = canonical.at(-3) ?? 'A';
    const sibling = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'.indexOf(last) + 1;
    return { canonical, loose: `${canonical.slice(0, -3)}${'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'[sibling]}==` };
  })();
  it('reads the canonical form of that document', () => {
    expect(decodeInstallConfig(padded.canonical).user).toBe('kph-agent');
  });
  it.each([
    ['trailing garbage', `${good}AA==`],
    ['the same bytes written with other unused bits', padded.loose],
    ['bytes that are not UTF-8', btoa('\u00ff\u00fe{}')],
    ['another schema', b64('{"schema_version":2,"endpoints":[]}')],
    ['no endpoints array', b64('{"schema_version":1,"endpoints":"x"}')],
    ['a number for the user', b64('{"schema_version":1,"endpoints":["https://a.test:1"],"user":5,"password":"p"}')],
    ['an invalid form', b64('{"schema_version":1,"endpoints":["https://a.test:1"],"user":"u","password":""}')],
    ['more than 64 KiB', b64(`{"schema_version":1,"endpoints":[],"x":"${'a'.repeat(70_000)}"}`)],
    ['not base64', '***'],
  ])('refuses %s', (_name, encoded) => {
    expect(() => decodeInstallConfig(encoded)).toThrow('Invalid installation configuration');
  });

  it('fills the defaults of an older document', () => {
    expect(decodeInstallConfig(b64('{"schema_version":1,"endpoints":["https://a.test:1"],"user":"u","password":"p"}'))).toMatchObject({
      key: 'kph-agent/byok/providers',
      requestTimeout: '10s',
      caPem: '',
    });
  });
});
