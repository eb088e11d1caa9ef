// The loopback backend, started and stopped by the tests themselves.
export { startBackend, startSkillMarketplace, type StartedBackend, type StartedSkillMarketplace } from '../../../dev-backend/server.mjs';

export const REMOTE_CONFIG_PATH = '/vorn-app/config/keph/stable/current.json';

export interface ReleaseHostScript {
  path: string;
  status?: number;
  delayMs?: number;
  neverAnswer?: boolean;
  body?: unknown;
}

/** Scripts the release host's answer for one configuration path. */
export async function scriptReleaseHost(backendUrl: string, script: ReleaseHostScript): Promise<void> {
  const response = await fetch(`${backendUrl}/__test/release-host`, {
    method: 'PUT',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(script),
  });
  if (!response.ok) throw new Error(`release host script refused: ${response.status}`);
}
