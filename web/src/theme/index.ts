export { applyTheme } from './applyTheme';
export { chartPalette } from './chartPalette';
export { ThemeProvider, useTheme, type ThemeContextValue } from './ThemeProvider';
export {
  THEME_STORAGE_KEY,
  readStoredTheme,
  resolveInitialTheme,
  storeTheme,
  systemPrefersDark,
} from './themeStorage';
export { THEME_NAMES, isThemeName, themes, type ThemeName, type ThemeTokens } from './themes';
