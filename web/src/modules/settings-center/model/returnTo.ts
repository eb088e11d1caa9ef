// Where the settings centre leads back to. Only a path of this app counts: anything that a
// browser could read as another origin ("//host", "/\host"), any control character, and any
// path into the settings centre itself fall back to the agent list.

export const DEFAULT_RETURN_TO = '/agents';

const SETTINGS_PATH = /^\/settings(?:$|[/?#])/;
const AGENT_WORKSPACE_PATH = /^\/agents\/[^/?#]+\/workspace(?:$|[/?#])/;

function hasUnsafeCharacter(value: string): boolean {
  for (let i = 0; i < value.length; i += 1) {
    const code = value.charCodeAt(i);
    if (code <= 32 || code === 127 || value[i] === '\\') return true;
  }
  return false;
}

/** The accepted return path, else "/agents". */
export function sanitizeReturnTo(raw: unknown): string {
  if (typeof raw !== 'string') return DEFAULT_RETURN_TO;
  const value = raw.trim();
  if (!value.startsWith('/') || value.startsWith('//') || hasUnsafeCharacter(value)) return DEFAULT_RETURN_TO;
  let parsed: URL;
  try {
    parsed = new URL(value, 'https://app.invalid');
  } catch {
    return DEFAULT_RETURN_TO;
  }
  if (parsed.origin !== 'https://app.invalid' || parsed.pathname.startsWith('//')) return DEFAULT_RETURN_TO;
  if (SETTINGS_PATH.test(value)) return DEFAULT_RETURN_TO;
  return value;
}

/** The address parameter wins over the navigation state. */
export function resolveReturnTo(search: string, state: unknown): string {
  const fromAddress = new URLSearchParams(search).get('returnTo');
  if (fromAddress !== null) return sanitizeReturnTo(fromAddress);
  const fromState = state && typeof state === 'object' ? (state as { returnTo?: unknown }).returnTo : undefined;
  return sanitizeReturnTo(fromState);
}

/** "/agents/<id>/workspace", optionally followed by "/" and more. */
export function isAgentWorkspacePath(path: string): boolean {
  const pathname = path.split(/[?#]/, 1)[0] ?? '';
  return /^\/agents\/[^/]+\/workspace(?:\/.*)?$/.test(pathname) && AGENT_WORKSPACE_PATH.test(path);
}
