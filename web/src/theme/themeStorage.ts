import { safeLocalStorage } from '../config/browserStorage';
import { isThemeName, type ThemeName } from './themes';

export const THEME_STORAGE_KEY = 'vorn-front-theme';

type ReadableStorage = Pick<Storage, 'getItem'>;
type WritableStorage = Pick<Storage, 'setItem'>;


export function readStoredTheme(storage: ReadableStorage | undefined = safeLocalStorage()): ThemeName | null {
  try {
    const value = storage?.getItem(THEME_STORAGE_KEY);
    return isThemeName(value) ? value : null;
  } catch {
    return null;
  }
}

export function storeTheme(theme: ThemeName, storage: WritableStorage | undefined = safeLocalStorage()): void {
  try {
    storage?.setItem(THEME_STORAGE_KEY, theme);
  } catch {
    // Storage may be full or refused; the theme still applies for this page life.
  }
}

export function systemPrefersDark(): boolean {
  try {
    return typeof matchMedia === 'function' && matchMedia('(prefers-color-scheme: dark)').matches;
  } catch {
    return false;
  }
}

/** The stored choice, else the system's colour-scheme preference. */
export function resolveInitialTheme(
  storage: ReadableStorage | undefined = safeLocalStorage(),
  prefersDark: () => boolean = systemPrefersDark,
): ThemeName {
  return readStoredTheme(storage) ?? (prefersDark() ? 'dark' : 'light');
}
