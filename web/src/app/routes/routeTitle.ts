// Resolving a route's title key: the key names its namespace by its first segment when that is
// one of the namespaces below, and otherwise lives in `common`. A translation counts only when
// it is a real text, not the key echoed back by a missing entry.

const TITLE_NAMESPACES = [
  'scheduled-task-management',
  'settings-center',
  'skill-management',
  'mcp-management',
  'task-management',
  'workspace',
  'billing',
  'agents',
  'common',
  'chat',
] as const;

export const SHELL_TITLE_KEY = 'common.title';

/** Looks `key` up in namespace `ns`; answers whatever the translator gives (the key when missing). */
export type Translate = (ns: string, key: string) => string;

export function titleNamespaceOf(titleKey: string): string {
  return TITLE_NAMESPACES.find((ns) => titleKey.startsWith(`${ns}.`)) ?? 'common';
}

export function resolveRouteTitle(titleKey: string, translate: Translate): string | null {
  const ns = titleNamespaceOf(titleKey);
  const keyPart = titleKey.startsWith(`${ns}.`) ? titleKey.slice(ns.length + 1) : titleKey;
  const candidates: Array<[string, string]> = ns === 'common' ? [['common', keyPart]] : [[ns, keyPart], ['common', titleKey]];
  const echoes = new Set([titleKey, `${ns}:${keyPart}`, keyPart]);
  for (const [candidateNs, key] of candidates) {
    const text = translate(candidateNs, key);
    if (typeof text === 'string' && text.trim() !== '' && !echoes.has(text)) return text;
  }
  return null;
}
