import { appConfig } from '../config';
import { isDesktopAppShell } from '../platform/appShell';

// What the client needs from the application configuration, read at request time; tests
// give their own.

export interface HttpClientSettings {
  /** The backend's API base URL: absolute ("https://host"), relative ("/api") or empty (same origin). */
  getApiBaseUrl: () => string;
  /** True in the desktop shell, where requests go through the native HTTP facility. */
  isDesktopShell: () => boolean;
}

const defaults: HttpClientSettings = {
  getApiBaseUrl: () => appConfig.apiBaseUrl,
  isDesktopShell: () => isDesktopAppShell(),
};

let settings: HttpClientSettings = { ...defaults };

export function configureHttpClient(next: Partial<HttpClientSettings>): void {
  settings = { ...settings, ...next };
}

export function resetHttpClientSettings(): void {
  settings = { ...defaults };
}

export function httpClientSettings(): HttpClientSettings {
  return settings;
}
