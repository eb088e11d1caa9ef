import { isLoopbackHost } from './installCommand';

// The desktop client's published release, read from the release host and checked strictly:
// the manifests carry no digest, so only an installer address that is exactly the expected one
// on the release host is ever offered.

export type ClientPlatform = 'macos' | 'windows';

export interface ClientDownload {
  url: string;
  version: string;
  publishedDate: string | null;
  sizeBytes: number | null;
}

export const CLIENT_PLATFORMS: Record<ClientPlatform, { platformKey: string; extension: string }> = {
  macos: { platformKey: 'darwin-aarch64', extension: '.dmg' },
  windows: { platformKey: 'windows-x86_64', extension: '.exe' },
};

export const RELEASE_LOAD_TIMEOUT_MS = 10_000;
export const CLIENT_RELEASE_ERRORS = {
  version: 'Invalid client release version',
  details: 'Mismatched client release details',
  installer: 'Missing or ambiguous client installer',
  installerUrl: 'Invalid client installer URL',
  unexpectedUrl: 'Unexpected client installer URL',
  host: 'Untrusted client release host',
} as const;

const PART = '[0-9A-Za-z-]+';
const SEMVER = new RegExp(`^(0|[1-9]\\d*)\\.(0|[1-9]\\d*)\\.(0|[1-9]\\d*)(?:-${PART}(?:\\.${PART})*)?(?:\\+${PART}(?:\\.${PART})*)?$`);

export function isClientVersion(value: unknown): value is string {
  return typeof value === 'string' && value.length <= 128 && SEMVER.test(value);
}

/** The UTC calendar date of a publication time, or null. */
export function publishedDateOf(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const time = Date.parse(value);
  return Number.isFinite(time) ? new Date(time).toISOString().slice(0, 10) : null;
}


/** https only; plain http on loopback only in the test deployment. */
export function isTrustedReleaseHost(host: string, testDeployment: boolean): boolean {
  try {
    const url = new URL(host);
    return url.protocol === 'https:' || (testDeployment && url.protocol === 'http:' && isLoopbackHost(url.hostname));
  } catch {
    return false;
  }
}

export function releaseFolder(releaseHost: string, brandFolder: string): string {
  return `${releaseHost.replace(/\/+$/, '')}/vorn-app/desktop/${brandFolder}/stable`;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function hasUnsafeFileCharacter(name: string): boolean {
  for (let i = 0; i < name.length; i += 1) {
    const code = name.charCodeAt(i);
    if (code < 32 || code === 127 || name[i] === '/' || name[i] === '\\') return true;
  }
  return false;
}

/** The one installer of a version manifest, its address checked against the expected one. */
export function readVersionManifest(
  manifest: unknown,
  context: { folder: string; brandFolder: string; platform: ClientPlatform; version: string },
): { url: string; sizeBytes: number | null } {
  const { folder, brandFolder, platform, version } = context;
  if (!isRecord(manifest) || manifest.brand !== brandFolder || manifest.channel !== 'stable' || manifest.version !== version || !Array.isArray(manifest.artifacts)) {
    throw new Error(CLIENT_RELEASE_ERRORS.details);
  }
  const { platformKey, extension } = CLIENT_PLATFORMS[platform];
  const matching = manifest.artifacts.filter(
    (artifact): artifact is Record<string, unknown> =>
      isRecord(artifact) &&
      artifact.platform === platform &&
      artifact.platformKey === platformKey &&
      typeof artifact.fileName === 'string' &&
      artifact.fileName.endsWith(extension),
  );
  if (matching.length !== 1) throw new Error(CLIENT_RELEASE_ERRORS.installer);
  const artifact = matching[0]!;
  const fileName = artifact.fileName as string;
  if (typeof artifact.url !== 'string' || hasUnsafeFileCharacter(fileName)) throw new Error(CLIENT_RELEASE_ERRORS.installerUrl);
  const expected = `${folder}/${encodeURIComponent(version)}/${platform}/${encodeURIComponent(fileName)}`;
  let normal: string;
  try {
    normal = new URL(artifact.url).href;
  } catch {
    throw new Error(CLIENT_RELEASE_ERRORS.unexpectedUrl);
  }
  if (normal !== expected) throw new Error(CLIENT_RELEASE_ERRORS.unexpectedUrl);
  const size = artifact.size;
  return { url: expected, sizeBytes: typeof size === 'number' && Number.isSafeInteger(size) && size > 0 ? size : null };
}

export type ReleaseFetch = (url: string, init: RequestInit) => Promise<Response>;

async function readJson(fetcher: ReleaseFetch, url: string, signal: AbortSignal): Promise<unknown> {
  const response = await fetcher(url, { credentials: 'omit', referrerPolicy: 'no-referrer', cache: 'no-cache', redirect: 'error', signal });
  if (response.status < 200 || response.status > 299) throw new Error(`Client release request failed (${response.status})`);
  return (await response.json()) as unknown;
}

export async function loadClientRelease(
  platform: ClientPlatform,
  options: { releaseHost: string; brandFolder: string; testDeployment: boolean; signal: AbortSignal; fetcher?: ReleaseFetch },
): Promise<ClientDownload> {
  if (!isTrustedReleaseHost(options.releaseHost, options.testDeployment)) throw new Error(CLIENT_RELEASE_ERRORS.host);
  const fetcher = options.fetcher ?? ((url, init) => fetch(url, init));
  const folder = releaseFolder(options.releaseHost, options.brandFolder);
  const latest = await readJson(fetcher, `${folder}/${platform}/latest.json`, options.signal);
  const version = isRecord(latest) ? latest.version : undefined;
  if (!isClientVersion(version)) throw new Error(CLIENT_RELEASE_ERRORS.version);
  const publishedDate = publishedDateOf(isRecord(latest) ? latest.pub_date : undefined);
  const manifest = await readJson(fetcher, `${folder}/versions/${platform}/${encodeURIComponent(version)}.json`, options.signal);
  const installer = readVersionManifest(manifest, { folder, brandFolder: options.brandFolder, platform, version });
  return { url: installer.url, version, publishedDate, sizeBytes: installer.sizeBytes };
}

/** The installer size in mebibytes with at most one decimal. */
export function sizeInMebibytes(bytes: number): number {
  return Math.round((bytes / 1_048_576) * 10) / 10;
}
