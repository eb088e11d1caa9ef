// The node-side type check (browser-test harness) reaches this file without the app config.
// eslint-disable-next-line @typescript-eslint/triple-slash-reference
/// <reference path="./buildDefines.d.ts" />
// Deployment values built into the web UI. Every host here must also be allowed by the
// desktop content security policy and, for the backend, by the HTTP facility's scope.

export const DESKTOP_APP_SHELL = 'desktop';
export const WEB_APP_SHELL = 'web';

export const BUILTIN_API_BASE_URL = 'https://agents.keph.com';
export const BUILTIN_SOURCE_CONSOLE_URL = 'https://console.keph.com';
// Taken from the deployment file at build time (see vite.config.ts); builds that do not
// define it (test pages) get the production host.
export const BUILTIN_RELEASE_HOST: string =
  typeof __KEPH_RELEASE_HOST__ === 'string' ? __KEPH_RELEASE_HOST__ : 'https://release.keph.com';
export const BUILTIN_REMOTE_CONFIG_PATH = '/vorn-app/config/keph/stable/current.json';
export const BUILTIN_SKILL_MARKETPLACE_URL = 'https://skills.keph.com';
export const BUILTIN_SKILL_PACKAGE_URL = 'https://keph-skills.oss-cn-hangzhou.aliyuncs.com';
export const DEFAULT_SOURCE_REAUTH_CLIENT_ID = 'vorn';
