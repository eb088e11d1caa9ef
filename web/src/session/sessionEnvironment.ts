import { appConfig, type SourceSite } from '../config';
import { isDesktopAppShell } from '../platform';

// The configuration values the session code reads, gathered in one place so that tests can
// replace any of them without rebuilding the whole configuration.

export type SourceSiteInfo = SourceSite;

export interface SessionEnvironment {
  desktop: boolean;
  authEntry: 'native' | 'lantrel';
  defaultSourceUrl: string | null;
  sourceReauthClientId: string;
  sourceSites: readonly SourceSiteInfo[];
  apiMockEnabled: boolean;
}

function fromConfiguration(): SessionEnvironment {
  return {
    desktop: isDesktopAppShell(),
    authEntry: appConfig.authEntry,
    defaultSourceUrl: appConfig.defaultSourceUrl,
    sourceReauthClientId: appConfig.sourceReauthClientId,
    sourceSites: appConfig.sourceSites,
    apiMockEnabled: appConfig.apiMockEnabled,
  };
}

let override: Partial<SessionEnvironment> | null = null;

export function sessionEnvironment(): SessionEnvironment {
  return { ...fromConfiguration(), ...override };
}

export function overrideSessionEnvironment(values: Partial<SessionEnvironment> | null): void {
  override = values;
}

/** True inside the desktop shell. */
export function isDesktopShell(): boolean {
  return sessionEnvironment().desktop;
}
