import type { ResourceLanguage } from 'i18next';

type Tree = ResourceLanguage;

function isTree(value: unknown): value is Tree {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/**
 * A new key tree holding `base` and whatever `addition` adds to it, branch by branch; a text
 * `base` already has stays. Neither input is changed: the start-up bundles are the imported
 * locale files themselves, and they must stay as built.
 */
export function mergeTexts(base: Tree, addition: Tree): Tree {
  const merged: Tree = { ...base };
  for (const [key, value] of Object.entries(addition)) {
    const current = merged[key];
    if (isTree(current) && isTree(value)) merged[key] = mergeTexts(current, value);
    else if (!(key in merged)) merged[key] = value;
  }
  return merged;
}
