// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { ThemeProvider, useTheme, type ThemeContextValue } from './ThemeProvider';
import { THEME_STORAGE_KEY } from './themeStorage';

function systemPrefers(dark: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: dark && query.includes('dark'), media: query }));
}

let theme: ThemeContextValue;
const keep = (value: ThemeContextValue) => {
  theme = value;
};
function Probe() {
  keep(useTheme());
  return null;
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('ThemeProvider', () => {
  it('pins the system preference of the first start, then ignores the system', () => {
    systemPrefers(true);
    render(<ThemeProvider><Probe /></ThemeProvider>);
    expect(document.documentElement.dataset.theme).toBe('dark');
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe('dark');
    cleanup();
    systemPrefers(false);
    render(<ThemeProvider><Probe /></ThemeProvider>);
    expect(theme.theme).toBe('dark');
  });

  it('overwrites a stored value that is not a theme', () => {
    localStorage.setItem(THEME_STORAGE_KEY, 'blue');
    systemPrefers(false);
    render(<ThemeProvider><Probe /></ThemeProvider>);
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe('light');
  });

  it('toggles twice back to the start, storing each step', () => {
    systemPrefers(false);
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    render(<ThemeProvider><Probe /></ThemeProvider>);
    act(() => theme.toggleTheme());
    expect(document.documentElement.dataset.theme).toBe('dark');
    act(() => theme.toggleTheme());
    expect(theme.theme).toBe('light');
    expect(setItem.mock.calls.filter(([key]) => key === THEME_STORAGE_KEY).map(([, value]) => value)).toEqual([
      'light',
      'dark',
      'light',
    ]);
  });
});
