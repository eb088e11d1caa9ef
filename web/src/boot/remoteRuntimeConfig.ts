import { safeLocalStorage } from '../config/browserStorage';
import { BUILTIN_RELEASE_HOST, BUILTIN_REMOTE_CONFIG_PATH, DESKTOP_APP_SHELL } from '../config/defaults';
import { getRuntimeConfig, readSetting, replaceRuntimeConfig } from '../config/runtimeConfig';
import { normalizeSourceSites } from '../config/sourceSites';

/** The only settings a remote document may set; everything else in it is ignored. */
export const REMOTE_RUNTIME_CONFIG_KEYS = [
  'VITE_APP_TITLE_ZH_CN',
  'VITE_APP_TITLE_EN_US',
  'VITE_BRAND_NAME_ZH_CN',
  'VITE_BRAND_NAME_EN_US',
  'VITE_API_BASE_URL',
  'VITE_API_USE_MOCK',
  'VITE_TASK_SESSION_SUMMARY_ENABLED',
  'VITE_IS_CORVANTA_PLATFORM',
  'VITE_DEFAULT_LOCALE',
  'VITE_DEFAULT_SOURCE_URL',
  'VITE_DESKTOP_BRAND',
  'VITE_DESKTOP_CHANNEL',
  'VITE_DOC_DOMAIN',
  'VITE_REMOTE_CONFIG_URL',
  'VITE_SKILL_MARKETPLACE_BASE_URL',
  'VITE_SKILL_MARKETPLACE_PACKAGE_BASE_URL',
  'VITE_SOURCE_REAUTH_CLIENT_ID',
  'VITE_SOURCE_SITES_JSON',
] as const;

export const REMOTE_CONFIG_CACHE_PREFIX = 'vorn-front-remote-runtime-config:';
export const REMOTE_CONFIG_TIMEOUT_MS = 4_000;

export interface RemoteRuntimeConfigLoadResult {
  configVersion: string | null;
  source: 'remote' | 'cache' | 'none';
  status: 'applied' | 'skipped';
}

export interface MergedRemoteRuntimeConfig {
  configVersion: string | null;
  runtimeConfig: Record<string, string>;
}

type Fetcher = (input: string, init: RequestInit) => Promise<Response>;

export interface LoadRemoteRuntimeConfigOptions {
  appShell?: string;
  fetcher?: Fetcher;
  storage?: Pick<Storage, 'getItem' | 'setItem'>;
  timeoutMs?: number;
  url?: string | null;
}

type JsonObject = Record<string, unknown>;

function isPlainObject(value: unknown): value is JsonObject {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function pickAllowedKeys(block: unknown, into: Record<string, string>): void {
  if (!isPlainObject(block)) return;
  for (const key of REMOTE_RUNTIME_CONFIG_KEYS) {
    const value = block[key];
    if (typeof value === 'string' && value.trim() !== '') into[key] = value.trim();
  }
}

export function mergeRemoteRuntimeConfig(document: JsonObject, shell: string): MergedRemoteRuntimeConfig {
  const runtimeConfig: Record<string, string> = {};
  pickAllowedKeys(document.runtimeConfig, runtimeConfig);
  const shells = isPlainObject(document.shells) ? document.shells : {};
  const shellBlock = isPlainObject(shells[shell]) ? (shells[shell] as JsonObject) : {};
  pickAllowedKeys(shellBlock.runtimeConfig, runtimeConfig);

  const sites = Array.isArray(shellBlock.sourceSites)
    ? shellBlock.sourceSites
    : Array.isArray(document.sourceSites)
      ? document.sourceSites
      : [];
  const normalised = normalizeSourceSites(sites);
  if (normalised.length > 0) runtimeConfig.VITE_SOURCE_SITES_JSON = JSON.stringify(normalised);
  delete runtimeConfig.VITE_APP_SHELL;

  const version = document.configVersion;
  return {
    configVersion: typeof version === 'string' && version.trim() !== '' ? version.trim() : null,
    runtimeConfig,
  };
}

function applyMerged(merged: MergedRemoteRuntimeConfig): void {
  replaceRuntimeConfig({ ...getRuntimeConfig(), ...merged.runtimeConfig });
}

export function defaultRemoteConfigUrl(): string {
  return readSetting('VITE_REMOTE_CONFIG_URL') ?? `${BUILTIN_RELEASE_HOST}${BUILTIN_REMOTE_CONFIG_PATH}`;
}

function parseDocument(text: string): JsonObject {
  const value: unknown = JSON.parse(text);
  if (!isPlainObject(value)) throw new Error('Remote runtime config payload is invalid');
  return value;
}

/** Fetches the document text; the time limit covers the headers and the whole body. */
async function fetchDocumentText(url: string, fetcher: Fetcher, timeoutMs: number): Promise<string> {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const request = (async () => {
    const response = await fetcher(url, { cache: 'no-store', signal: controller.signal });
    if (!response.ok) throw new Error(`Remote runtime config request failed: ${response.status}`);
    return response.text();
  })();
  if (timeoutMs <= 0) return request;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      controller.abort();
      reject(new Error('Remote runtime config request timed out'));
    }, timeoutMs);
  });
  request.catch(() => undefined);
  try {
    return await Promise.race([request, timeout]);
  } finally {
    clearTimeout(timer);
  }
}

function readCachedDocument(storage: LoadRemoteRuntimeConfigOptions['storage'], url: string): JsonObject | null {
  try {
    const text = storage?.getItem(REMOTE_CONFIG_CACHE_PREFIX + url);
    return text ? parseDocument(text) : null;
  } catch {
    return null;
  }
}

const defaultFetcher: Fetcher = (input, init) => fetch(input, init);

/** Never rejects: every failure falls back to the cached copy of this URL, else to nothing. */
export async function loadRemoteRuntimeConfig(
  options: LoadRemoteRuntimeConfigOptions = {},
): Promise<RemoteRuntimeConfigLoadResult> {
  const appShell = options.appShell ?? DESKTOP_APP_SHELL;
  const url = options.url === undefined ? defaultRemoteConfigUrl() : options.url;
  if (!url) return { configVersion: null, source: 'none', status: 'skipped' };
  const storage = options.storage ?? safeLocalStorage();
  const fetcher = options.fetcher ?? defaultFetcher;
  const timeoutMs = options.timeoutMs ?? REMOTE_CONFIG_TIMEOUT_MS;

  let text: string;
  let document: JsonObject;
  try {
    text = await fetchDocumentText(url, fetcher, timeoutMs);
    document = parseDocument(text);
  } catch {
    const cached = readCachedDocument(storage, url);
    if (!cached) return { configVersion: null, source: 'none', status: 'skipped' };
    const merged = mergeRemoteRuntimeConfig(cached, appShell);
    applyMerged(merged);
    return { configVersion: merged.configVersion, source: 'cache', status: 'applied' };
  }

  const merged = mergeRemoteRuntimeConfig(document, appShell);
  applyMerged(merged);
  try {
    storage?.setItem(REMOTE_CONFIG_CACHE_PREFIX + url, text);
  } catch {
    // The cache is only a fallback; a refused write costs nothing now.
  }
  return { configVersion: merged.configVersion, source: 'remote', status: 'applied' };
}
