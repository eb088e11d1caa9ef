import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { Button } from '../../../../ui';
import { loadConsoleTask, type ConsoleTaskRecord } from '../../model/header/consoleTask';
import { loadTaskContext, type LantrelTaskContext } from '../../model/header/taskContext';
import { ContextGlyph } from '../header/headerIcons';
import { TaskContextDialog, type TaskContextView } from './TaskContextDialog';

type Result<T> = { key: string; ok: true; value: T | undefined } | { key: string; ok: false };

/**
 * The header's way into a console task's context. The task is synced when shown; the context is
 * loaded when asked for. A reply about another task is an error here, never shown as this one.
 */
export function TaskContextButton(props: { taskUuid: string; sessionUuid: string; workspaceUuid?: string | undefined }) {
  const { t } = useTranslation('chat');
  const { taskUuid, sessionUuid, workspaceUuid } = props;
  const [syncAttempt, setSyncAttempt] = useState(0);
  const [contextAttempt, setContextAttempt] = useState(0);
  const [open, setOpen] = useState(false);
  const [returnFocus, setReturnFocus] = useState<HTMLElement | null>(null);
  const syncKey = [workspaceUuid ?? '', taskUuid, sessionUuid, syncAttempt].join('\u0000');
  const [task, setTask] = useState<Result<ConsoleTaskRecord> | undefined>(undefined);
  const [context, setContext] = useState<Result<LantrelTaskContext> | undefined>(undefined);
  useEffect(() => {
    let alive = true;
    loadConsoleTask({ taskUuid, sessionUuid, workspaceUuid }).then(
      (value) => alive && setTask({ key: syncKey, ok: value !== undefined, value } as Result<ConsoleTaskRecord>),
      () => alive && setTask({ key: syncKey, ok: false }),
    );
    return () => {
      alive = false;
    };
  }, [syncKey, taskUuid, sessionUuid, workspaceUuid]);
  const synced = task?.key === syncKey ? task : undefined;
  const record = synced?.ok ? synced.value : undefined;
  const contextKey = record?.hasContext ? [syncKey, record.snapshotId ?? '', contextAttempt].join('\u0000') : undefined;
  useEffect(() => {
    if (!open || !record?.hasContext || contextKey === undefined) return undefined;
    let alive = true;
    loadTaskContext({ workspaceUuid, taskUuid: record.taskUuid, snapshotId: record.snapshotId }).then(
      (value) => alive && setContext({ key: contextKey, ok: true, value }),
      () => alive && setContext({ key: contextKey, ok: false }),
    );
    return () => {
      alive = false;
    };
  }, [open, record, contextKey, workspaceUuid]);
  const loaded = context?.key === contextKey ? context : undefined;
  const inert = record !== undefined && !record.hasContext;
  const label = synced && !synced.ok ? t('lantrelTask.syncErrorAction') : inert ? t('lantrelTask.noContextAction') : t('lantrelTask.contextAction');
  const view: TaskContextView = !synced
    ? { kind: 'loading' }
    : !synced.ok
      ? { kind: 'sync-error' }
      : inert
        ? { kind: 'none' }
        : !loaded
          ? { kind: 'loading' }
          : !loaded.ok
            ? { kind: 'context-error' }
            : loaded.value
              ? { kind: 'loaded', context: loaded.value }
              : { kind: 'none' };
  return (
    <>
      <Button
        variant="ghost"
        size="sm"
        className="chat-playground-page__task-context"
        title={t('lantrelTask.contextTitle')}
        aria-disabled={inert || undefined}
        onClick={(event) => {
          if (inert) return;
          setReturnFocus(event.currentTarget);
          setOpen(true);
        }}
      >
        <ContextGlyph />
        {label}
      </Button>
      {open && (
        <TaskContextDialog
          view={view}
          returnFocusElement={returnFocus}
          onClose={() => setOpen(false)}
          onRetry={() => (synced?.ok ? setContextAttempt((count) => count + 1) : setSyncAttempt((count) => count + 1))}
        />
      )}
    </>
  );
}
