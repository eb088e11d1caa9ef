// The command-line tool's install configuration and the commands built from it. Texts are
// exact: users paste them into a shell as they stand.

export interface CliInstallConfig {
  cliBaseUrl: string | null;
  installUrl: string | null;
  releaseBaseUrl: string | null;
  windowsInstallUrl: string | null;
}

export type CliPlatform = 'macos' | 'linux' | 'windows';

function text(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
}

function entryInstallUrl(reply: Record<string, unknown>, key: string): string | null {
  const entry = reply[key];
  if (!entry || typeof entry !== 'object' || Array.isArray(entry)) return null;
  return text((entry as Record<string, unknown>).install_url);
}

export function isLoopbackHost(hostname: string): boolean {
  return hostname === '127.0.0.1' || hostname === 'localhost' || hostname === '[::1]';
}

export function isLoopbackOrigin(value: string): boolean {
  try {
    return isLoopbackHost(new URL(value).hostname);
  } catch {
    return false;
  }
}

/**
 * The install script is piped into a shell, so it must come over https. Plain http is
 * accepted only for a loopback host, and only in a build whose own release host is on
 * loopback (the test deployment).
 */
export function isTrustedScriptUrl(value: string, testDeployment: boolean): boolean {
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    return false;
  }
  if (url.protocol === 'https:') return true;
  return testDeployment && url.protocol === 'http:' && isLoopbackHost(url.hostname);
}

/** The backend address as the tool needs it: absolute, without one trailing "/". */
export function resolveCliBaseUrl(apiBaseUrl: string, origin: string): string | null {
  const trimmed = apiBaseUrl.trim();
  let absolute = trimmed;
  if (!/^https?:\/\//.test(trimmed)) {
    try {
      absolute = new URL(trimmed, origin).href;
    } catch {
      return null;
    }
  }
  const result = absolute.endsWith('/') ? absolute.slice(0, -1) : absolute;
  return result === '' ? null : result;
}

export function readCliInstallConfig(
  reply: unknown,
  context: { apiBaseUrl: string; origin: string; testDeployment: boolean },
): CliInstallConfig {
  const record = reply && typeof reply === 'object' && !Array.isArray(reply) ? (reply as Record<string, unknown>) : {};
  const trusted = (value: string | null) => (value && isTrustedScriptUrl(value, context.testDeployment) ? value : null);
  const installUrl = trusted(entryInstallUrl(record, 'linux'));
  let releaseBaseUrl: string | null = null;
  if (installUrl) {
    const slash = installUrl.lastIndexOf('/');
    releaseBaseUrl = slash > 0 ? installUrl.slice(0, slash) : installUrl;
  }
  const windowsEntry = entryInstallUrl(record, 'windows') ?? entryInstallUrl(record, 'win');
  const windowsInstallUrl = windowsEntry ? trusted(windowsEntry) : releaseBaseUrl ? `${releaseBaseUrl}/install.ps1` : null;
  return { cliBaseUrl: resolveCliBaseUrl(context.apiBaseUrl, context.origin), installUrl, releaseBaseUrl, windowsInstallUrl };
}

export function cliInstallCommand(config: CliInstallConfig, platform: CliPlatform, key: string): string {
  const { cliBaseUrl, releaseBaseUrl, installUrl, windowsInstallUrl } = config;
  if (!releaseBaseUrl || !cliBaseUrl) return '';
  if (platform === 'windows') {
    if (!windowsInstallUrl) return '';
    return [
      `iwr ${windowsInstallUrl} -OutFile $env:TEMP\\install-cli.ps1`,
      'powershell -ExecutionPolicy Bypass -File $env:TEMP\\install-cli.ps1 `',
      `  -ReleaseBaseUrl ${releaseBaseUrl} \``,
      `  -VornServer ${cliBaseUrl} \``,
      `  -Login ${key}`,
    ].join('\n');
  }
  if (!installUrl) return '';
  return [
    `curl -fsSL ${installUrl} | bash -s -- \\`,
    `  --release-base-url ${releaseBaseUrl} \\`,
    `  --vorn-server ${cliBaseUrl} \\`,
    `  --login ${key}`,
  ].join('\n');
}
