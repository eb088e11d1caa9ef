// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';

import { i18n } from './instance';
import { LOCALE_STORAGE_KEY } from './languages';
import { LocaleProvider } from './LocaleProvider';
import { useLocale } from './useLocale';

let api: ReturnType<typeof useLocale>;
const keep = (value: ReturnType<typeof useLocale>) => {
  api = value;
};
function Probe() {
  const value = useLocale(['common', 'design-system']);
  keep(value);
  return (
    <p>
      {value.t('storePaginationNext')} | {value.t('design-system:dateInput.today')} | {value.formatNumber(1234.5)}
    </p>
  );
}

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe('useLocale', () => {
  it('switches every mounted text, stores the choice and sets the document language', async () => {
    render(
      <LocaleProvider>
        <Probe />
      </LocaleProvider>,
    );
    await act(async () => {
      await api.setLocale('zh-CN');
    });
    expect(screen.getByText(/下一页 \| 今天/)).toBeTruthy();
    await act(async () => {
      await api.setLocale('en-US');
    });
    expect(screen.getByText('Next | Today | 1,234.5')).toBeTruthy();
    expect(localStorage.getItem(LOCALE_STORAGE_KEY)).toBe('en-US');
    expect(document.documentElement.lang).toBe('en-US');
    expect(api.formatCurrency(3, 'CNY')).toContain('3.00');
  });

  it('falls back to Chinese for a key English lacks', () => {
    i18n.addResource('zh-CN', 'common', 'onlyChinese', '仅中文');
    expect(i18n.getFixedT('en-US', 'common')('onlyChinese')).toBe('仅中文');
  });
});
