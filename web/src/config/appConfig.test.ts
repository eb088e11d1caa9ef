import { describe, expect, it } from 'vitest';

import { BRAND_SETTING_ERROR, DESKTOP_API_BASE_URL_ERROR, resolveAppConfig } from './appConfig';
import { BUILTIN_API_BASE_URL, BUILTIN_SKILL_MARKETPLACE_URL, BUILTIN_SOURCE_CONSOLE_URL } from './defaults';

describe('resolveAppConfig', () => {
  it('uses the built-in values when nothing is set in the desktop shell', () => {
    const config = resolveAppConfig({});
    expect(config).toMatchObject({
      appShell: 'desktop',
      productBrand: 'keph',
      appName: 'Keph Agent Ridor',
      appTitles: { 'zh-CN': 'Keph Agent Ridor', 'en-US': 'Keph Agent Ridor' },
      authEntry: 'lantrel',
      defaultLocale: 'zh-CN',
      configuredDefaultLocale: null,
      apiBaseUrl: BUILTIN_API_BASE_URL,
      defaultSourceUrl: BUILTIN_SOURCE_CONSOLE_URL,
      skillMarketplaceBaseUrl: BUILTIN_SKILL_MARKETPLACE_URL,
      apiMockEnabled: false,
      sourceReauthClientId: 'vorn',
      sourceSites: [],
      brandLogoSrc: '/brand/vorn-icon-keph.svg',
      faviconHref: '/brand/vorn-icon-keph.svg',
      localBootstrapSession: null,
      rum: null,
    });
  });

  it.each([
    ['desktop shell, no brand setting', {}, 'keph'],
    ['flag "Yes" chooses jaxo', { VITE_IS_CORVANTA_PLATFORM: 'Yes' }, 'jaxo'],
    ['flag "y" is not true', { VITE_IS_CORVANTA_PLATFORM: 'y' }, 'keph'],
    ['desktop ignores the brand setting', { VITE_PRODUCT_BRAND: 'pelisk' }, 'keph'],
    ['desktop ignores it with the flag too', { VITE_PRODUCT_BRAND: 'pelisk', VITE_IS_CORVANTA_PLATFORM: 'on' }, 'jaxo'],
    ['web shell takes the trimmed, lower-cased brand', { VITE_APP_SHELL: 'web', VITE_PRODUCT_BRAND: '  Pelisk ' }, 'pelisk'],
    ['any other shell value counts as web', { VITE_APP_SHELL: 'browser', VITE_PRODUCT_BRAND: 'jaxo' }, 'jaxo'],
    ['web shell without a brand follows the flag', { VITE_APP_SHELL: 'web', VITE_IS_CORVANTA_PLATFORM: '1' }, 'jaxo'],
  ])('brand: %s', (_name, source, brand) => {
    expect(resolveAppConfig(source).productBrand).toBe(brand);
  });

  it('gives pelisk its own titles, sign-in and logo', () => {
    const config = resolveAppConfig({ VITE_APP_SHELL: 'web', VITE_PRODUCT_BRAND: 'pelisk', VITE_APP_TITLE_EN_US: 'X' });
    expect(config.appShell).toBe('web');
    expect(config.appTitles).toEqual({ 'zh-CN': 'Pelisk', 'en-US': 'Pelisk' });
    expect(config.authEntry).toBe('native');
    expect(config.brandLogoSrc).toBe('/brand/vorn-icon-pelisk.svg');
  });

  it('titles jaxo by its brand name unless the title settings say otherwise', () => {
    expect(resolveAppConfig({ VITE_IS_CORVANTA_PLATFORM: 'true' }).appTitles['en-US']).toBe('Jaxo AI Agents');
    const config = resolveAppConfig({ VITE_IS_CORVANTA_PLATFORM: 'true', VITE_APP_TITLE_ZH_CN: ' 智能体 ' });
    expect(config.appName).toBe('智能体');
  });

  it.each([
    ['unknown brand in the web shell', { VITE_APP_SHELL: 'web', VITE_PRODUCT_BRAND: 'acme' }, BRAND_SETTING_ERROR],
    ['relative API base in the desktop shell', { VITE_API_BASE_URL: '/api' }, DESKTOP_API_BASE_URL_ERROR],
    ['ftp API base in the desktop shell', { VITE_API_BASE_URL: 'ftp://x.example' }, DESKTOP_API_BASE_URL_ERROR],
  ])('fails on %s', (_name, source, message) => {
    expect(() => resolveAppConfig(source)).toThrow(message);
  });

  it('accepts a relative API base in the web shell as written', () => {
    expect(resolveAppConfig({ VITE_APP_SHELL: 'web', VITE_API_BASE_URL: ' /api ' }).apiBaseUrl).toBe('/api');
  });

  it.each([
    ['en', 'en', 'zh-CN'],
    ['en-US', 'en-US', 'en-US'],
    [' zh-CN ', 'zh-CN', 'zh-CN'],
    ['', null, 'zh-CN'],
  ])('default locale from %j', (value, configured, resolved) => {
    const config = resolveAppConfig({ VITE_DEFAULT_LOCALE: value });
    expect(config.configuredDefaultLocale).toBe(configured);
    expect(config.defaultLocale).toBe(resolved);
  });

  it.each([
    ['absent takes the default', {}, BUILTIN_SOURCE_CONSOLE_URL],
    ['blank takes the default', { VITE_DEFAULT_SOURCE_URL: '   ' }, BUILTIN_SOURCE_CONSOLE_URL],
    ['no scheme gives null', { VITE_DEFAULT_SOURCE_URL: 'console.example.com' }, null],
    ['valid stays as written', { VITE_DEFAULT_SOURCE_URL: ' https://c.example.com/x/ ' }, 'https://c.example.com/x/'],
  ])('default source URL: %s', (_name, source, expected) => {
    expect(resolveAppConfig(source).defaultSourceUrl).toBe(expected);
  });

  it('strips trailing slashes from marketplace addresses and reads the console URL without default', () => {
    const config = resolveAppConfig({
      VITE_SKILL_MARKETPLACE_BASE_URL: 'https://m.example.com//',
      VITE_SKILL_MARKETPLACE_PACKAGE_BASE_URL: 'javascript:alert(1)',
      VITE_LANTREL_CONSOLE_URL: 'https://console.example.com',
    });
    expect(config.skillMarketplaceBaseUrl).toBe('https://m.example.com');
    expect(config.skillMarketplacePackageBaseUrl).toBeNull();
    expect(config.lantrelConsoleUrl).toBe('https://console.example.com');
    expect(resolveAppConfig({}).lantrelConsoleUrl).toBeNull();
  });

  it.each([
    ['VITE_API_USE_MOCK', 'apiMockEnabled'],
    ['VITE_TASK_SESSION_SUMMARY_ENABLED', 'taskSessionSummaryEnabled'],
  ] as const)('reads %s as a boolean', (key, field) => {
    expect(resolveAppConfig({ [key]: 'ON' })[field]).toBe(true);
    expect(resolveAppConfig({ [key]: 'off' })[field]).toBe(false);
    expect(resolveAppConfig({})[field]).toBe(false);
  });
});
