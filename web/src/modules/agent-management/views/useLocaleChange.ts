import { useEffect, useRef } from 'react';

import { useLocale } from '../../../i18n';

/** Calls back with the new and the previous language whenever the UI language changes (not at first). */
export function useLocaleChange({ enabled = true, onLocaleChange }: { enabled?: boolean; onLocaleChange: (locale: string, previous: string) => void }): void {
  const { locale } = useLocale();
  const previous = useRef(locale);
  const callback = useRef(onLocaleChange);
  useEffect(() => {
    callback.current = onLocaleChange;
  });
  useEffect(() => {
    const before = previous.current;
    previous.current = locale;
    if (enabled && before !== locale) callback.current(locale, before);
  }, [enabled, locale]);
}
