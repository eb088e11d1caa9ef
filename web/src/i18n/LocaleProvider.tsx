import { useEffect, type ReactNode } from 'react';
import { I18nextProvider } from 'react-i18next';

import { i18n, resolveCurrentLocale } from './instance';
import { applyLocale } from './useLocale';

export function LocaleProvider({ children }: { children: ReactNode }) {
  useEffect(() => {
    void applyLocale(resolveCurrentLocale());
  }, []);
  return <I18nextProvider i18n={i18n}>{children}</I18nextProvider>;
}
