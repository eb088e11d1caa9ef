// `appConfig` is computed when this module is first evaluated. The boot imports it only
// after the remote runtime configuration has been merged, so it always sees the result.
import { resolveAppConfig } from './appConfig';
import { getRuntimeConfig } from './runtimeConfig';

export const appConfig = resolveAppConfig(getRuntimeConfig());

export * from './appConfig';
export * from './brands';
export * from './defaults';
export * from './runtimeConfig';
export * from './settings';
export * from './sourceSites';
export type { RumConfig } from './rum';

export function isDesktopShell(): boolean {
  return appConfig.appShell === 'desktop';
}
export { safeLocalStorage } from './browserStorage';
