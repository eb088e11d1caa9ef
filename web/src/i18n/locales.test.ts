import { describe, expect, it } from 'vitest';

import { NAMESPACES, SUPPORTED_LOCALES } from './languages';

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

  it.each(NAMESPACES)('%s has the same keys in both languages', (namespace) => {
    const zh = leafKeys(files[`./locales/zh-CN/${namespace}.json`]).sort();
    const en = leafKeys(files[`./locales/en-US/${namespace}.json`]).sort();
    expect(en).toEqual(zh);
  });
});
