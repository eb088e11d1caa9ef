export { i18n, t, currentLocale, resolveCurrentLocale } from './instance';
export { useLocale, applyLocale } from './useLocale';
export { LocaleProvider } from './LocaleProvider';
export { registerScreenTexts, type ScreenTexts } from './registerScreenTexts';
export { useTranslation } from 'react-i18next';
export { formatCurrency, formatDate, formatNumber, type DateInput } from './format';
export {
  DEFAULT_LOCALE,
  LOCALE_STORAGE_KEY,
  NAMESPACES,
  SUPPORTED_LOCALES,
  isLocale,
  localeFromLanguageTag,
  readStoredLocale,
  resolveLocale,
  storeLocale,
  toBackendLanguageTag,
  type Locale,
  type Namespace,
} from './languages';
