import i18next from 'i18next';
import { describe, expect, it } from 'vitest';

import { FIXED_TEXT_CACHE_LIMIT, memoizeFixedT } from './memoizeFixedT';

async function instance() {
  const i18n = i18next.createInstance();
  await i18n.init({
    resources: { 'en-US': { chat: { hello: 'Hello', count: '{{n}} items', nested: { a: 'A' } } }, 'zh-CN': { chat: { hello: '你好' } } },
    lng: 'en-US',
    fallbackLng: 'zh-CN',
    supportedLngs: ['zh-CN', 'en-US'],
    ns: ['chat'],
    defaultNS: 'chat',
    initAsync: false,
    showSupportNotice: false,
  });
  memoizeFixedT(i18n);
  return i18n;
}

describe('memoizeFixedT', () => {
  it.each([
    ['plain key', (t: (...a: never[]) => unknown) => (t as (k: string) => unknown)('hello'), 'Hello'],
    ['options pass through', (t: (...a: never[]) => unknown) => (t as (k: string, o: object) => unknown)('count', { n: 3 }), '3 items'],
    ['nested key', (t: (...a: never[]) => unknown) => (t as (k: string) => unknown)('nested.a'), 'A'],
    ['missing key', (t: (...a: never[]) => unknown) => (t as (k: string) => unknown)('nope'), 'nope'],
    ['another count', (t: (...a: never[]) => unknown) => (t as (k: string, o: object) => unknown)('count', { n: 4 }), '4 items'],
    ['a default text', (t: (...a: never[]) => unknown) => (t as (k: string, d: string) => unknown)('nope', 'Fallback'), 'Fallback'],
  ])('%s reads like the plain function, twice', async (_name, read, expected) => {
    const i18n = await instance();
    const t = i18n.getFixedT(null, 'chat');
    expect(read(t)).toBe(expected);
    expect(read(t)).toBe(expected);
  });

  it('keeps texts with different options apart', async () => {
    const i18n = await instance();
    const t = i18n.getFixedT(null, 'chat');
    expect([t('count', { n: 1 }), t('count', { n: 2 }), t('count', { n: 1 }), t('count', { n: 'x' })]).toEqual(['1 items', '2 items', '1 items', 'x items']);
  });

  it('follows a language change and new resources', async () => {
    const i18n = await instance();
    const t = i18n.getFixedT(null, 'chat');
    expect(t('hello')).toBe('Hello');
    await i18n.changeLanguage('zh-CN');
    expect(t('hello')).toBe('你好');
    i18n.addResourceBundle('zh-CN', 'chat', { hello: '您好' }, true, true);
    expect(t('hello')).toBe('您好');
  });

  it('keeps the language, namespace and prefix apart', async () => {
    const i18n = await instance();
    expect(i18n.getFixedT('zh-CN', 'chat')('hello')).toBe('你好');
    expect(i18n.getFixedT('en-US', 'chat')('hello')).toBe('Hello');
    expect(i18n.getFixedT('en-US', 'chat', 'nested')('a')).toBe('A');
    expect(i18n.getFixedT('en-US', 'chat')('a')).toBe('a');
  });

  it('stays bounded under keys made from outside data', async () => {
    const i18n = await instance();
    const t = i18n.getFixedT(null, 'chat');
    for (let index = 0; index < FIXED_TEXT_CACHE_LIMIT + 10; index += 1) t(`status.${index}`);
    expect(t('hello')).toBe('Hello');
  });
});
