import { namespaceTexts } from '../../../i18n/testing/namespaceTexts';
import type { Translate } from './scheduleSummary';

/** A translator over the module's own texts, so tests read what users read. */
export function textsOf(locale: 'en-US' | 'zh-CN'): Translate {
  const tree: unknown = namespaceTexts(locale, 'scheduled-task-management');
  return (key, values = {}) => {
    let node: unknown = tree;
    for (const part of key.split('.')) node = (node as Record<string, unknown> | undefined)?.[part];
    if (typeof node !== 'string') throw new Error(`missing text ${key}`);
    return node.replace(/\{\{(\w+)\}\}/g, (_, name: string) => String(values[name]));
  };
}
