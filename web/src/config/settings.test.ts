import { describe, expect, it } from 'vitest';

import { readSetting } from './runtimeConfig';
import {
  httpUrlOrNull,
  parseBooleanEnv,
  resolveAppTitleByLocale,
  resolveLocalBootstrapSession,
  slugOrDefault,
} from './settings';
import { resolveBrandProductName } from './brands';
import { normalizeSourceSites, parseSourceSitesJson } from './sourceSites';

describe('setting readers', () => {
  it.each([
    [{ K: '  v  ' }, 'v'],
    [{ K: '   ' }, undefined],
    [{ K: '' }, undefined],
    [{ K: 42 }, undefined],
    [{}, undefined],
  ])('readSetting(%j)', (source, expected) => {
    expect(readSetting('K', source)).toBe(expected);
  });

  it.each([
    [undefined, false, false],
    [undefined, true, true],
    ['1', false, true],
    [' TRUE ', false, true],
    ['Yes', false, true],
    ['on', false, true],
    ['y', true, false],
    ['0', true, false],
    ['', true, false],
  ])('parseBooleanEnv(%j, %j)', (value, fallback, expected) => {
    expect(parseBooleanEnv(value, fallback)).toBe(expected);
  });

  it.each([
    [' https://a.example.com/x ', 'https://a.example.com/x'],
    ['http://127.0.0.1:8080', 'http://127.0.0.1:8080'],
    ['HTTPS://A.example.com', 'HTTPS://A.example.com'],
    ['a.example.com', null],
    ['/relative', null],
    ['file:///etc/passwd', null],
    ['javascript:alert(1)', null],
    ['', null],
    [undefined, null],
  ])('httpUrlOrNull(%j)', (value, expected) => {
    expect(httpUrlOrNull(value)).toBe(expected);
  });

  it.each([
    [' Stable ', 'stable'],
    ['beta-2', 'beta-2'],
    ['-bad', 'dflt'],
    ['has space', 'dflt'],
    [undefined, 'dflt'],
  ])('slugOrDefault(%j)', (value, expected) => {
    expect(slugOrDefault(value, 'dflt')).toBe(expected);
  });

  it('resolves titles by locale with fallbacks', () => {
    expect(resolveAppTitleByLocale('en-US', { 'zh-CN': '中', 'en-US': 'En' })).toBe('En');
    expect(resolveAppTitleByLocale('en-US', { 'zh-CN': '中' })).toBe('中');
    expect(resolveAppTitleByLocale('fr', {})).toBe('Keph Agent Ridor');
  });

  it('resolves a local bootstrap session only when enabled and complete', () => {
    expect(resolveLocalBootstrapSession(false, 'a', 't', 'w')).toBeNull();
    expect(resolveLocalBootstrapSession(true, 'a', ' ', 'w')).toBeNull();
    expect(resolveLocalBootstrapSession(true, ' a ', 't', 'w')).toEqual({
      accountUuid: 'a',
      authToken: 't',
      workspaceUuid: 'w',
    });
  });

  it.each([
    ['agents', true, 'Jaxo AI Agents'],
    ['copilot', false, 'Keph Copilot'],
    ['aiSuite', true, 'Jaxo AI'],
    ['copilot', 'pelisk', 'Pelisk'],
    ['aiSuite', 'keph', 'Keph Agent Ridor'],
  ] as const)('resolveBrandProductName(%s, %j)', (kind, brand, expected) => {
    expect(resolveBrandProductName(kind, brand)).toBe(expected);
  });
});

describe('source sites', () => {
  const site = { key: 'cn', name: '中国站', consoleUrl: 'https://c.example.com/', consoleApiUrl: 'https://api.example.com' };

  it('normalises, fills nameEn and keeps the first of duplicate keys', () => {
    const sites = normalizeSourceSites([
      { ...site, key: ' cn ', consoleUrl: 'HTTPS://C.Example.com/' },
      { ...site, name: 'second' },
      { key: 'intl', name: 'Intl', nameEn: '  ', consoleUrl: 'https://i.example.com/a/', consoleApiUrl: 'http://i.example.com' },
    ]);
    expect(sites).toEqual([
      { key: 'cn', name: '中国站', nameEn: '中国站', consoleUrl: 'https://c.example.com', consoleApiUrl: 'https://api.example.com' },
      { key: 'intl', name: 'Intl', nameEn: 'Intl', consoleUrl: 'https://i.example.com/a', consoleApiUrl: 'http://i.example.com' },
    ]);
  });

  it.each([
    ['missing key', { ...site, key: ' ' }],
    ['missing name', { ...site, name: undefined }],
    ['console URL without scheme', { ...site, consoleUrl: 'c.example.com' }],
    ['non-http API URL', { ...site, consoleApiUrl: 'ftp://x.example.com' }],
    ['not an object', 'cn'],
  ])('drops an entry with %s', (_name, entry) => {
    expect(normalizeSourceSites([entry])).toEqual([]);
  });

  it.each([
    [undefined, null],
    ['  ', null],
    ['not json', null],
    ['{"key":"cn"}', null],
    ['[{"key":"x"}]', null],
  ])('parseSourceSitesJson(%j) is null', (text, expected) => {
    expect(parseSourceSitesJson(text)).toBe(expected);
  });

  it('parses a valid list', () => {
    expect(parseSourceSitesJson(JSON.stringify([site]))?.[0]?.key).toBe('cn');
  });
});
