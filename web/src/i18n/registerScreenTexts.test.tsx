// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { i18n } from './instance';
import eagerEn from './locales/en-US/common.json';
import { mergeTexts } from './mergeTexts';
import { registerScreenTexts } from './registerScreenTexts';
import { useLocale } from './useLocale';

function Probe() {
  const { t } = useLocale('common');
  return <p>{t('screenProbe.greeting')}</p>;
}

afterEach(cleanup);

describe('registerScreenTexts', () => {
  it('re-renders mounted views with the new texts, in both languages, beside the start-up texts', async () => {
    await act(async () => {
      await i18n.changeLanguage('en-US');
    });
    render(<Probe />);
    expect(screen.getByText('screenProbe.greeting')).toBeTruthy();

    const texts = { 'en-US': { screenProbe: { greeting: 'Hello' } }, 'zh-CN': { screenProbe: { greeting: '你好' } } };
    act(() => registerScreenTexts('common', texts));

    expect(screen.getByText('Hello')).toBeTruthy();
    expect(i18n.t('screenProbe.greeting', { lng: 'zh-CN' })).toBe('你好');
    expect(i18n.t('title', { lng: 'en-US' })).toBe(eagerEn.title);
    // The imported start-up file itself is left as it was built.
    expect('screenProbe' in eagerEn).toBe(false);
  });

  it('deep-merges into a namespace and never replaces a text it already holds', () => {
    registerScreenTexts('common', { 'en-US': { screenProbe: { other: 'Other', greeting: 'Replaced' } }, 'zh-CN': { screenProbe: { other: '其他' } } });
    expect(i18n.t('screenProbe.other', { lng: 'en-US' })).toBe('Other');
    expect(i18n.t('screenProbe.greeting', { lng: 'en-US' })).toBe('Hello');
  });
});

describe('mergeTexts', () => {
  it.each([
    ['adds a new branch', { a: 'A' }, { b: { c: 'C' } }, { a: 'A', b: { c: 'C' } }],
    ['merges branch by branch', { a: { x: 'X' } }, { a: { y: 'Y' } }, { a: { x: 'X', y: 'Y' } }],
    ['keeps a text it has', { a: 'A' }, { a: 'B' }, { a: 'A' }],
    ['keeps a text where a branch comes', { a: 'A' }, { a: { b: 'B' } }, { a: 'A' }],
  ])('%s', (_case, base, addition, merged) => {
    const before = JSON.stringify(base);
    expect(mergeTexts(base, addition)).toEqual(merged);
    expect(JSON.stringify(base)).toBe(before);
  });
});
