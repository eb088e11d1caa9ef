// Readers that turn raw setting text into typed values, each with its fallback rule.

const TRUE_PATTERN = /^(1|true|yes|on)$/i;
const SLUG_PATTERN = /^[a-z0-9][a-z0-9-]*$/i;

export function parseBooleanEnv(value: string | undefined | null, fallback = false): boolean {
  if (value === undefined || value === null) return fallback;
  return TRUE_PATTERN.test(value.trim());
}

/** Absolute http(s) URL as written (trimmed, not normalised), else null. */
export function httpUrlOrNull(value: string | undefined | null): string | null {
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  if (trimmed === '') return null;
  try {
    const url = new URL(trimmed);
    return url.protocol === 'http:' || url.protocol === 'https:' ? trimmed : null;
  } catch {
    return null;
  }
}

export function stripTrailingSlashes(value: string): string {
  return value.replace(/\/+$/, '');
}

export function slugOrDefault(value: string | undefined | null, fallback: string): string {
  if (typeof value !== 'string') return fallback;
  const trimmed = value.trim();
  return SLUG_PATTERN.test(trimmed) ? trimmed.toLowerCase() : fallback;
}

export const DEFAULT_APP_TITLE = 'Keph Agent Ridor';

export type AppLocale = 'zh-CN' | 'en-US';
export type AppTitles = Record<AppLocale, string>;

export function resolveAppTitleByLocale(locale: string, titles: Partial<Record<string, string>>): string {
  return titles[locale] || titles['zh-CN'] || DEFAULT_APP_TITLE;
}

export interface LocalBootstrapSession {
  accountUuid: string;
  authToken: string;
  workspaceUuid: string;
}

export function resolveLocalBootstrapSession(
  enabled: boolean,
  accountUuid: string | undefined,
  authToken: string | undefined,
  workspaceUuid: string | undefined,
): LocalBootstrapSession | null {
  if (!enabled) return null;
  const account = accountUuid?.trim() ?? '';
  const token = authToken?.trim() ?? '';
  const workspace = workspaceUuid?.trim() ?? '';
  if (!account || !token || !workspace) return null;
  return { accountUuid: account, authToken: token, workspaceUuid: workspace };
}

/** A built program is never a local development session nor a test run. */
export function isLocalDevelopmentMode(): boolean {
  return false;
}

export function IsTest(): boolean {
  return false;
}
