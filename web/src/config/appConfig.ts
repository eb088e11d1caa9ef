import {
  BUILTIN_API_BASE_URL,
  BUILTIN_SKILL_MARKETPLACE_URL,
  BUILTIN_SKILL_PACKAGE_URL,
  BUILTIN_SOURCE_CONSOLE_URL,
  DEFAULT_SOURCE_REAUTH_CLIENT_ID,
  DESKTOP_APP_SHELL,
  WEB_APP_SHELL,
} from './defaults';
import { brandLogoSrc, isProductBrand, resolveBrandProductName, type ProductBrand } from './brands';
import { readSetting, type RuntimeConfig } from './runtimeConfig';
import {
  httpUrlOrNull,
  parseBooleanEnv,
  resolveAppTitleByLocale,
  stripTrailingSlashes,
  type AppLocale,
  type AppTitles,
} from './settings';
import { parseSourceSitesJson, type SourceSite } from './sourceSites';
import { resolveRumConfig, rumBuildInfo, type RumConfig } from './rum';

export type AppShell = typeof DESKTOP_APP_SHELL | typeof WEB_APP_SHELL;
export type AuthEntry = 'native' | 'lantrel';

export interface AppConfig {
  appShell: AppShell;
  appName: string;
  appTitles: AppTitles;
  brandLogoSrc: string;
  productBrand: ProductBrand;
  authEntry: AuthEntry;
  apiBaseUrl: string;
  apiMockEnabled: boolean;
  taskSessionSummaryEnabled: boolean;
  isCorvantaPlatform: boolean;
  isDevelopmentServer: boolean;
  configuredDefaultLocale: string | null;
  defaultLocale: AppLocale;
  defaultSourceUrl: string | null;
  lantrelConsoleUrl: string | null;
  docDomain: string | null;
  skillMarketplaceBaseUrl: string | null;
  skillMarketplacePackageBaseUrl: string | null;
  sourceReauthClientId: string;
  sourceSites: SourceSite[];
  faviconHref: string;
  localBootstrapSession: null;
  rum: RumConfig | null;
}

export const BRAND_SETTING_ERROR = 'VITE_PRODUCT_BRAND must be keph, jaxo or pelisk';
export const DESKTOP_API_BASE_URL_ERROR =
  'The desktop app requires VITE_API_BASE_URL to be an absolute http(s) URL';

function resolveAppShell(source: RuntimeConfig): AppShell {
  const value = readSetting('VITE_APP_SHELL', source);
  return value === undefined || value === DESKTOP_APP_SHELL ? DESKTOP_APP_SHELL : WEB_APP_SHELL;
}

function resolveProductBrand(source: RuntimeConfig, appShell: AppShell, isCorvantaPlatform: boolean): ProductBrand {
  const setting = appShell === WEB_APP_SHELL ? readSetting('VITE_PRODUCT_BRAND', source) : undefined;
  if (setting === undefined) return isCorvantaPlatform ? 'jaxo' : 'keph';
  const brand = setting.toLowerCase();
  if (!isProductBrand(brand)) throw new Error(BRAND_SETTING_ERROR);
  return brand;
}

/** A setting that is present but invalid gives null; only an absent one takes the default. */
function urlSetting(source: RuntimeConfig, key: string, fallback: string | null): string | null {
  const value = readSetting(key, source);
  return value === undefined ? fallback : httpUrlOrNull(value);
}

function toLocale(value: string | null): AppLocale | null {
  return value === 'zh-CN' || value === 'en-US' ? value : null;
}

export function resolveAppConfig(source: RuntimeConfig): AppConfig {
  const appShell = resolveAppShell(source);
  const isCorvantaPlatform = parseBooleanEnv(readSetting('VITE_IS_CORVANTA_PLATFORM', source), false);
  const productBrand = resolveProductBrand(source, appShell, isCorvantaPlatform);

  const brandName = resolveBrandProductName('agents', productBrand) ?? '';
  const appTitles: AppTitles =
    productBrand === 'pelisk'
      ? { 'zh-CN': 'Pelisk', 'en-US': 'Pelisk' }
      : {
          'zh-CN': readSetting('VITE_APP_TITLE_ZH_CN', source) ?? brandName,
          'en-US': readSetting('VITE_APP_TITLE_EN_US', source) ?? brandName,
        };

  const configuredApiBase = readSetting('VITE_API_BASE_URL', source);
  const apiBaseUrl = configuredApiBase ?? BUILTIN_API_BASE_URL;
  if (appShell === DESKTOP_APP_SHELL && httpUrlOrNull(apiBaseUrl) === null) {
    throw new Error(DESKTOP_API_BASE_URL_ERROR);
  }

  const configuredDefaultLocale = readSetting('VITE_DEFAULT_LOCALE', source) ?? null;
  const defaultLocale = toLocale(configuredDefaultLocale) ?? 'zh-CN';
  const logo = brandLogoSrc(productBrand);
  const marketplace = urlSetting(source, 'VITE_SKILL_MARKETPLACE_BASE_URL', BUILTIN_SKILL_MARKETPLACE_URL);
  const packages = urlSetting(source, 'VITE_SKILL_MARKETPLACE_PACKAGE_BASE_URL', BUILTIN_SKILL_PACKAGE_URL);

  return {
    appShell,
    appName: resolveAppTitleByLocale(defaultLocale, appTitles),
    appTitles,
    brandLogoSrc: logo,
    productBrand,
    authEntry: productBrand === 'pelisk' ? 'native' : 'lantrel',
    apiBaseUrl,
    apiMockEnabled: parseBooleanEnv(readSetting('VITE_API_USE_MOCK', source) ?? 'false'),
    taskSessionSummaryEnabled: parseBooleanEnv(readSetting('VITE_TASK_SESSION_SUMMARY_ENABLED', source), false),
    isCorvantaPlatform,
    isDevelopmentServer: false,
    configuredDefaultLocale,
    defaultLocale,
    defaultSourceUrl: urlSetting(source, 'VITE_DEFAULT_SOURCE_URL', BUILTIN_SOURCE_CONSOLE_URL),
    lantrelConsoleUrl: urlSetting(source, 'VITE_LANTREL_CONSOLE_URL', null),
    docDomain: readSetting('VITE_DOC_DOMAIN', source) ?? null,
    skillMarketplaceBaseUrl: marketplace === null ? null : stripTrailingSlashes(marketplace),
    skillMarketplacePackageBaseUrl: packages === null ? null : stripTrailingSlashes(packages),
    sourceReauthClientId: readSetting('VITE_SOURCE_REAUTH_CLIENT_ID', source) ?? DEFAULT_SOURCE_REAUTH_CLIENT_ID,
    sourceSites: parseSourceSitesJson(readSetting('VITE_SOURCE_SITES_JSON', source)) ?? [],
    faviconHref: logo,
    localBootstrapSession: null,
    rum: resolveRumConfig(source, rumBuildInfo()),
  };
}
