// The global runtime configuration: `runtime-config.js` may preset it, the boot overlays the
// remote document on it, and from then on every reader treats it as read-only.

export type RuntimeConfig = Record<string, unknown>;

interface RuntimeConfigHost {
  __APP_RUNTIME_CONFIG__?: RuntimeConfig;
}

function host(): RuntimeConfigHost {
  return globalThis as unknown as RuntimeConfigHost;
}

export function getRuntimeConfig(): RuntimeConfig {
  const value = host().__APP_RUNTIME_CONFIG__;
  return value !== null && typeof value === 'object' ? value : {};
}

export function replaceRuntimeConfig(next: RuntimeConfig): void {
  host().__APP_RUNTIME_CONFIG__ = next;
}

/** A setting is a non-blank string, trimmed; anything else counts as absent. */
export function readSetting(key: string, source: RuntimeConfig = getRuntimeConfig()): string | undefined {
  const value = source[key];
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  return trimmed === '' ? undefined : trimmed;
}
