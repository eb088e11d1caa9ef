import { describe, expect, it } from 'vitest';

import { LOCALE_STORAGE_KEY, readStoredLocale, resolveLocale, storeLocale, toBackendLanguageTag } from './languages';
import { buildResources } from './resources';

function memoryStorage(initial: Record<string, string> = {}) {
  const map = new Map(Object.entries(initial));
  return {
    getItem: (key: string) => map.get(key) ?? null,
    setItem: (key: string, value: string) => void map.set(key, value),
    map,
  };
}

describe('resolveLocale', () => {
  it.each([
    ['stored exact choice wins', { stored: 'en-US', configured: 'zh-CN', languages: ['zh-CN'] }, 'en-US'],
    ['stored "en" is not a choice', { stored: 'en', configured: null, languages: ['en-GB'] }, 'en-US'],
    ['configured default next', { stored: null, configured: 'en-US', languages: ['zh-CN'] }, 'en-US'],
    ['configured "en" is ignored', { stored: null, configured: 'en', languages: [] }, 'zh-CN'],
    ['French then British English', { stored: null, configured: null, languages: ['fr-FR', 'en-GB'] }, 'en-US'],
    ['French alone', { stored: null, configured: null, languages: ['fr'] }, 'zh-CN'],
    ['Traditional Chinese counts as Chinese', { stored: null, configured: null, languages: [' zh-TW '] }, 'zh-CN'],
    ['main language after the list', { stored: null, configured: null, languages: ['de'], language: 'EN' }, 'en-US'],
  ])('%s', (_name, inputs, expected) => {
    expect(resolveLocale({ language: undefined, ...inputs })).toBe(expected);
  });

  it('stores and reads the choice under its key', () => {
    const storage = memoryStorage();
    storeLocale('en-US', storage);
    expect(storage.map.get(LOCALE_STORAGE_KEY)).toBe('en-US');
    expect(readStoredLocale(storage)).toBe('en-US');
  });

  it('survives a storage that throws', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('denied');
      },
    };
    expect(readStoredLocale(broken)).toBeNull();
    expect(() => storeLocale('zh-CN', broken)).not.toThrow();
  });
});

describe('toBackendLanguageTag', () => {
  it.each([
    ['zh-CN', 'zh'],
    ['ZH', 'zh'],
    ['EN-US', 'en'],
    [' en ', 'en'],
    ['ja-jp', 'ja-JP'],
    ['not a tag!', null],
  ])('%j → %j', (value, expected) => {
    expect(toBackendLanguageTag(value)).toBe(expected);
  });
});

describe('buildResources', () => {
  it('registers namespaces of the Chinese files', () => {
    const { resources, namespaces } = buildResources({
      './locales/zh-CN/common.json': { a: '甲' },
      './locales/en-US/common.json': { a: 'A' },
    });
    expect(namespaces).toEqual(['common']);
    expect(resources['en-US']?.common).toEqual({ a: 'A' });
  });

  it.each([
    ['./locales/fr-FR/common.json', {}, '无法识别国际化资源路径: ./locales/fr-FR/common.json'],
    ['./locales/zh-CN/common.ts', {}, '无法识别国际化资源路径: ./locales/zh-CN/common.ts'],
    ['./locales/zh-CN/chat.json', ['x'], '国际化资源未导出命名空间 chat: ./locales/zh-CN/chat.json'],
  ])('rejects %s', (key, content, message) => {
    expect(() => buildResources({ [key]: content })).toThrow(message);
  });
});
