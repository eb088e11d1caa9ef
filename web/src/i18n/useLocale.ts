import { useCallback, useMemo } from 'react';
import { useTranslation } from 'react-i18next';

import { formatCurrency, formatDate, formatNumber, type DateInput } from './format';
import { i18n } from './instance';
import { isLocale, storeLocale, type Locale, type Namespace } from './languages';

export function applyLocale(locale: Locale): Promise<unknown> {
  storeLocale(locale);
  if (typeof document !== 'undefined') document.documentElement.lang = locale;
  return i18n.changeLanguage(locale);
}

/** `keyPrefix` scopes `t` to one sub-tree of the first namespace (a screen's own texts). */
export function useLocale(namespaces?: Namespace | readonly Namespace[], options: { keyPrefix?: string } = {}) {
  const ns = namespaces === undefined ? 'common' : typeof namespaces === 'string' ? namespaces : [...namespaces];
  const { t, i18n: instance } = useTranslation(ns, { i18n, ...(options.keyPrefix ? { keyPrefix: options.keyPrefix } : {}) });
  const resolved = instance.resolvedLanguage ?? instance.language;
  const locale: Locale = isLocale(resolved) ? resolved : 'zh-CN';

  const setLocale = useCallback((next: Locale) => applyLocale(next), []);
  const helpers = useMemo(
    () => ({
      formatDate: (value: DateInput, options?: Intl.DateTimeFormatOptions) => formatDate(locale, value, options),
      formatNumber: (value: number | bigint, options?: Intl.NumberFormatOptions) => formatNumber(locale, value, options),
      formatCurrency: (value: number | bigint, currency: string, options?: Intl.NumberFormatOptions) =>
        formatCurrency(locale, value, currency, options),
    }),
    [locale],
  );
  return { locale, setLocale, t, ...helpers };
}
