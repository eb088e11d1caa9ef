import { describe, expect, it } from 'vitest';

import { NAMESPACES, SUPPORTED_LOCALES } from './languages';
import { eagerTexts, namespaceTexts, screenTextFiles } from './testing/namespaceTexts';

const files = import.meta.glob<Record<string, unknown>>('./locales/*/*.json', { eager: true, import: 'default' });

function leafKeys(tree: unknown, prefix = ''): string[] {
  if (tree === null || typeof tree !== 'object') return [prefix];
  return Object.entries(tree).flatMap(([key, value]) => leafKeys(value, prefix ? `${prefix}.${key}` : key));
}

describe('locale files', () => {
  it('has exactly one file per namespace and language', () => {
    const expected = SUPPORTED_LOCALES.flatMap((locale) => NAMESPACES.map((ns) => `./locales/${locale}/${ns}.json`));
    expect(Object.keys(files).sort()).toEqual(expected.sort());
  });

  it.each(NAMESPACES)('%s has the same keys in both languages, screen texts included', (namespace) => {
    const zh = leafKeys(namespaceTexts('zh-CN', namespace)).sort();
    const en = leafKeys(namespaceTexts('en-US', namespace)).sort();
    expect(en).toEqual(zh);
  });

  it.each(screenTextFiles().map((file) => [`${file.language}/lazy/${file.namespace}/${file.screen}`, file] as const))(
    '%s joins a namespace without hiding a start-up text',
    (_name, { language, namespace, tree }) => {
      expect(NAMESPACES).toContain(namespace);
      const eager = new Set(leafKeys(eagerTexts(language, namespace)));
      expect(leafKeys(tree).filter((key) => eager.has(key))).toEqual([]);
    },
  );
});
