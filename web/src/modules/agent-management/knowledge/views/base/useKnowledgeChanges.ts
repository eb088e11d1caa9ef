import { useCallback, useRef, useState } from 'react';

import { useLocale } from '../../../../../i18n';
import { errorMessage, errorStatus } from './knowledgeErrors';

export type ChangeKind = 'save' | 'favorite' | 'delete';

/**
 * Runs changes one at a time: while one runs, further changes are ignored. A failure becomes
 * the view's message (412 with its own texts); the caller decides what else to keep.
 */
export function useKnowledgeChanges() {
  const { t } = useLocale('agents');
  const running = useRef<ChangeKind | null>(null);
  const [busy, setBusy] = useState<ChangeKind | null>(null);
  const [message, setMessage] = useState<string | null>(null);

  const run = useCallback(
    async <T,>(kind: ChangeKind, change: () => Promise<T>): Promise<{ ok: true; value: T } | { ok: false; status: number | null }> => {
      if (running.current !== null) return { ok: false, status: null };
      running.current = kind;
      setBusy(kind);
      setMessage(null);
      try {
        return { ok: true, value: await change() };
      } catch (error) {
        const status = errorStatus(error);
        if (status === 412) {
          setMessage(t(kind === 'save' ? 'workspace.knowledge.conflict' : 'workspace.knowledge.versionChanged'));
        } else {
          setMessage(errorMessage(error) ?? t('workspace.knowledge.operationFailed'));
        }
        return { ok: false, status };
      } finally {
        running.current = null;
        setBusy(null);
      }
    },
    [t],
  );

  return { run, busy, isBusy: () => running.current !== null, message, setMessage };
}
