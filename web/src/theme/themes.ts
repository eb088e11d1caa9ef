import { darkComponentTokens, lightComponentTokens } from './componentTokens';
import { darkNamedTokens, lightNamedTokens, type TokenMap } from './namedTokens';

export type ThemeName = 'light' | 'dark';
export const THEME_NAMES: readonly ThemeName[] = ['light', 'dark'];

export interface ThemeTokens {
  named: TokenMap;
  componentTokens: Record<string, string>;
}

export const themes: Record<ThemeName, ThemeTokens> = {
  light: { named: lightNamedTokens, componentTokens: lightComponentTokens },
  dark: { named: darkNamedTokens, componentTokens: darkComponentTokens },
};

export function isThemeName(value: unknown): value is ThemeName {
  return value === 'light' || value === 'dark';
}
