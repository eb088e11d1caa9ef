import { readSetting, type RuntimeConfig } from './runtimeConfig';
import { httpUrlOrNull, stripTrailingSlashes } from './settings';

export interface RumConfig {
  applicationId: string;
  site: string;
  clientToken: string;
  env: 'dev' | 'production';
  version: string;
  sessionSampleRate: number;
  sessionReplaySampleRate: number;
  sessionReplayOnErrorSampleRate: number;
}

/** What the build itself says about monitoring; this build supplies none. */
export interface RumBuildInfo {
  env: 'dev' | 'production';
  version: string;
}

function rate(value: unknown, fallback: number): number {
  const number = typeof value === 'number' ? value : typeof value === 'string' && value.trim() !== '' ? Number(value) : NaN;
  return Number.isFinite(number) && number >= 0 && number <= 100 ? number : fallback;
}

function nonBlank(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : null;
}

export function resolveRumConfig(source: RuntimeConfig, build: RumBuildInfo | undefined): RumConfig | null {
  if (!build) return null;
  const text = readSetting('VITE_RUM_CONFIG', source);
  if (!text) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) return null;
  const record = parsed as Record<string, unknown>;
  const applicationId = nonBlank(record.applicationId);
  const site = httpUrlOrNull(typeof record.site === 'string' ? record.site : null);
  const clientToken = nonBlank(record.clientToken);
  if (!applicationId || !site || !clientToken) return null;
  return {
    applicationId,
    site: stripTrailingSlashes(site),
    clientToken,
    env: build.env,
    version: build.version,
    sessionSampleRate: rate(record.sessionSampleRate, 20),
    sessionReplaySampleRate: rate(record.sessionReplaySampleRate, 0),
    sessionReplayOnErrorSampleRate: rate(record.sessionReplayOnErrorSampleRate, 0),
  };
}

/** Only the monitoring test build names an environment and a version. */
export function rumBuildInfo(): RumBuildInfo | undefined {
  // Read defensively: the browser-test harness type-checks this file outside the Vite build.
  const env = (import.meta as { env?: Record<string, unknown> }).env;
  if (env?.MODE !== 'rum-test') return undefined;
  const version = env.VITE_RUM_BUILD_VERSION;
  return { env: 'dev', version: typeof version === 'string' && version.trim() !== '' ? version.trim() : '0.0.0-test' };
}
