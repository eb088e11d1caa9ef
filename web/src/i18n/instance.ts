import i18next from 'i18next';
import { initReactI18next } from 'react-i18next';

import { appConfig } from '../config';
import { DEFAULT_LOCALE, readStoredLocale, resolveLocale, SUPPORTED_LOCALES, type Locale } from './languages';
import { memoizeFixedT } from './memoizeFixedT';
import { buildResources } from './resources';

// Texts are compiled into the page: every language and namespace is present before the
// first render, so nothing ever waits for a translation to load. Texts that only a lazily
// loaded screen shows travel with that screen's chunk and join their namespace when it loads
// (registerScreenTexts), still before the screen renders.
const { resources, namespaces } = buildResources(
  import.meta.glob('./locales/*/*.json', { eager: true, import: 'default' }),
);

export function resolveCurrentLocale(): Locale {
  const nav = typeof navigator === 'undefined' ? undefined : navigator;
  return resolveLocale({
    stored: readStoredLocale(),
    configured: appConfig.configuredDefaultLocale,
    languages: nav?.languages ?? [],
    language: nav?.language,
  });
}

export const i18n = i18next.createInstance();

void i18n.use(initReactI18next).init({
  resources,
  lng: resolveCurrentLocale(),
  fallbackLng: DEFAULT_LOCALE,
  supportedLngs: [...SUPPORTED_LOCALES],
  ns: namespaces,
  defaultNS: 'common',
  fallbackNS: 'common',
  interpolation: { escapeValue: false },
  react: { useSuspense: false },
  initAsync: false,
  showSupportNotice: false,
  returnNull: false,
});

memoizeFixedT(i18n);

export const t = i18n.t.bind(i18n);

export function currentLocale(): Locale {
  const language = i18n.resolvedLanguage ?? i18n.language;
  return language === 'en-US' ? 'en-US' : 'zh-CN';
}
