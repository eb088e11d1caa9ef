import { isDesktopShell } from './shell';

// The configuration values and platform services the session code reads, gathered in one
// place so that each can be replaced in tests without rebuilding the whole configuration.

export interface SourceSiteInfo {
  key: string;
  name: string;
  nameEn: string;
  consoleUrl: string;
  consoleApiUrl: string;
}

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
    desktop: isDesktopShell(),
    authEntry: 'lantrel',
    defaultSourceUrl: null,
    sourceReauthClientId: 'vorn',
    sourceSites: [],
    apiMockEnabled: false,
  };
}

let override: Partial<SessionEnvironment> | null = null;

export function sessionEnvironment(): SessionEnvironment {
  return { ...fromConfiguration(), ...override };
}

export function overrideSessionEnvironment(values: Partial<SessionEnvironment> | null): void {
  override = values;
}
