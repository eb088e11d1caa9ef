// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';

import { applyTheme } from './applyTheme';
import { lightComponentTokens } from './componentTokens';
import { resolveInitialTheme, storeTheme, THEME_STORAGE_KEY } from './themeStorage';
import { themes } from './themes';

function memoryStorage(initial: Record<string, string> = {}) {
  const map = new Map(Object.entries(initial));
  return { getItem: (k: string) => map.get(k) ?? null, setItem: (k: string, v: string) => void map.set(k, v), map };
}

describe('theme tokens', () => {
  it('has 142 named tokens and 146 component tokens in both themes', () => {
    for (const theme of Object.values(themes)) {
      expect(theme.named).toHaveLength(142);
      expect(new Set(theme.named.map(([name]) => name)).size).toBe(142);
      expect(Object.keys(theme.componentTokens)).toHaveLength(146);
    }
    expect(Object.keys(themes.dark.componentTokens)).toEqual(Object.keys(lightComponentTokens));
  });

  it('differs between themes in every colour except the two accents, and in the panel shadow', () => {
    const dark = new Map(themes.dark.named);
    const differing = themes.light.named.filter(([name, value]) => dark.get(name) !== value).map(([name]) => name);
    expect(differing.filter((n) => n.startsWith('--color-'))).toHaveLength(49);
    expect(differing.filter((n) => !n.startsWith('--color-'))).toEqual(['--shadow-panel']);
    expect(dark.get('--color-accent')).toBe('#4176e6');
  });

  it('applies every token and the theme name to the root', () => {
    const root = document.createElement('div');
    applyTheme('dark', root);
    expect(root.getAttribute('data-theme')).toBe('dark');
    expect(root.style.getPropertyValue('--color-bg-page')).toBe('#111418');
    expect(root.style.getPropertyValue('--color-code-keyword')).not.toBe('');
    applyTheme('light', root);
    expect(root.style.getPropertyValue('--color-bg-page')).toBe('#f8f8f8');
  });
});

describe('first start', () => {
  it.each([
    ['stored dark beats a light system', { [THEME_STORAGE_KEY]: 'dark' }, false, 'dark'],
    ['nothing stored, dark system', {}, true, 'dark'],
    ['nothing stored, light system', {}, false, 'light'],
    ['stored "blue" is ignored', { [THEME_STORAGE_KEY]: 'blue' }, true, 'dark'],
  ])('%s', (_name, initial, prefersDark, expected) => {
    expect(resolveInitialTheme(memoryStorage(initial), () => prefersDark)).toBe(expected);
  });

  it('stores the choice', () => {
    const storage = memoryStorage();
    storeTheme('dark', storage);
    expect(storage.map.get(THEME_STORAGE_KEY)).toBe('dark');
  });
});
