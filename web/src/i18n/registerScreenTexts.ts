import type { ResourceLanguage } from 'i18next';

import { i18n } from './instance';
import type { Locale } from './languages';
import { mergeTexts } from './mergeTexts';

/** A screen's texts of one namespace, in every language. */
export type ScreenTexts = Readonly<Record<Locale, ResourceLanguage>>;

const registered = new WeakSet<ScreenTexts>();

/**
 * Joins texts that travel with a screen's chunk to their namespace, beside the texts the page
 * started with. Called when the chunk loads, before any of its views renders; mounted views
 * hear a language-changed notification so that they pick the new texts up. Registering the
 * same texts again changes nothing.
 */
export function registerScreenTexts(namespace: string, texts: ScreenTexts): void {
  if (registered.has(texts)) return;
  registered.add(texts);
  for (const [language, tree] of Object.entries(texts)) {
    const current = i18n.getResourceBundle(language, namespace) as ResourceLanguage | undefined;
    i18n.addResourceBundle(language, namespace, mergeTexts(current ?? {}, tree), false, true);
  }
  i18n.emit('languageChanged', i18n.language);
}
