// Types for the TypeScript callers (browser tests) of the demo data.
import type { BackendApp } from './server.mjs';

export const DEMO_SESSIONS: { releaseNotes: string; checkout: string; plan: string };
export function seedDemo(app: BackendApp, options?: { now?: number }): void;
export function demoSignInLink(url: string, options?: { ca?: string | Buffer }): Promise<string>;
