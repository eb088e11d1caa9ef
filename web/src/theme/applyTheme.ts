import { themes, type ThemeName } from './themes';

/**
 * Writes the theme onto the document root. Properties go through the CSSOM, which the
 * desktop policy allows; a style attribute in markup would be refused there.
 */
export function applyTheme(theme: ThemeName, root: HTMLElement = document.documentElement): void {
  const { named, componentTokens } = themes[theme];
  root.setAttribute('data-theme', theme);
  for (const [property, value] of named) root.style.setProperty(property, value);
  for (const [property, value] of Object.entries(componentTokens)) root.style.setProperty(property, value);
  root.style.colorScheme = theme;
}
