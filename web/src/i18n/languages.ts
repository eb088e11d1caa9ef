import { safeLocalStorage } from '../config/browserStorage';

export const SUPPORTED_LOCALES = ['zh-CN', 'en-US'] as const;
export type Locale = (typeof SUPPORTED_LOCALES)[number];
export const DEFAULT_LOCALE: Locale = 'zh-CN';
export const LOCALE_STORAGE_KEY = 'vorn-front-locale';

export const NAMESPACES = [
  'common',
  'agent-management',
  'agents',
  'billing',
  'chat',
  'chat-playground',
  'design-system',
  'home',
  'mcp-management',
  'native-auth',
  'scheduled-task-management',
  'session-share',
  'settings-center',
  'skill-management',
  'startup-recovery',
  'task-management',
  'webhook-management',
  'workspace',
] as const;
export type Namespace = (typeof NAMESPACES)[number];

export function isLocale(value: unknown): value is Locale {
  return value === 'zh-CN' || value === 'en-US';
}

/** A browser language tag mapped onto one of ours, or null when it is neither Chinese nor English. */
export function localeFromLanguageTag(tag: string): Locale | null {
  const value = tag.trim().toLowerCase();
  if (value.startsWith('zh')) return 'zh-CN';
  if (value.startsWith('en')) return 'en-US';
  return null;
}

export interface LocaleInputs {
  stored: string | null;
  configured: string | null;
  languages: readonly string[];
  language: string | undefined;
}

export function resolveLocale({ stored, configured, languages, language }: LocaleInputs): Locale {
  if (isLocale(stored)) return stored;
  if (isLocale(configured)) return configured;
  for (const tag of [...languages, ...(language ? [language] : [])]) {
    const locale = localeFromLanguageTag(tag);
    if (locale) return locale;
  }
  return DEFAULT_LOCALE;
}

export function readStoredLocale(storage: Pick<Storage, 'getItem'> | undefined = safeLocalStorage()): string | null {
  try {
    return storage?.getItem(LOCALE_STORAGE_KEY) ?? null;
  } catch {
    return null;
  }
}

export function storeLocale(locale: Locale, storage: Pick<Storage, 'setItem'> | undefined = safeLocalStorage()): void {
  try {
    storage?.setItem(LOCALE_STORAGE_KEY, locale);
  } catch {
    // A full or refused storage only loses the remembered choice.
  }
}


/** The language tag the backend understands: "zh", "en", or another canonical tag. */
export function toBackendLanguageTag(language: string): string | null {
  const value = language.trim();
  const lower = value.toLowerCase();
  if (lower === 'zh' || lower === 'zh-cn') return 'zh';
  if (lower === 'en' || lower === 'en-us') return 'en';
  try {
    return Intl.getCanonicalLocales(value)[0] ?? null;
  } catch {
    return null;
  }
}
