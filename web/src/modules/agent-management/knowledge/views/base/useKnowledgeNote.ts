import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';

import { getKnowledgeNote } from '../../api';
import type { KnowledgeNote, KnowledgeNotePatch } from '../../model/knowledgeNote';
import { errorMessage, errorStatus, isAborted } from './knowledgeErrors';

export type NoteLoad =
  | { status: 'idle' }
  | { status: 'loading' }
  | { status: 'ready'; note: KnowledgeNote }
  | { status: 'failed'; message: string | undefined; httpStatus: number | null };

/** The shown note, loaded whenever its id changes (the previous load is aborted). */
export interface NoteEvents {
  onLoaded: (note: KnowledgeNote) => void;
  onFailed: (httpStatus: number | null) => void;
}

export function useKnowledgeNote(workspace: string, id: string, reloadToken: number, events: NoteEvents) {
  const eventsRef = useRef(events);
  useLayoutEffect(() => {
    eventsRef.current = events;
  });
  const [load, setLoad] = useState<{ key: string; value: NoteLoad }>();
  const key = `${id}|${reloadToken}`;

  useEffect(() => {
    if (id === '') return undefined;
    const controller = new AbortController();
    getKnowledgeNote(id, { workspace, signal: controller.signal }).then(
      (note) => {
        if (controller.signal.aborted) return;
        setLoad({ key, value: { status: 'ready', note } });
        eventsRef.current.onLoaded(note);
      },
      (error: unknown) => {
        if (controller.signal.aborted || isAborted(error)) return;
        const httpStatus = errorStatus(error);
        setLoad({ key, value: { status: 'failed', message: errorMessage(error), httpStatus } });
        eventsRef.current.onFailed(httpStatus);
      },
    );
    return () => controller.abort();
  }, [id, key, workspace]);

  const merge = useCallback(
    (patch: KnowledgeNotePatch) => {
      setLoad((current) =>
        current?.value.status === 'ready' ? { key: current.key, value: { status: 'ready', note: { ...current.value.note, ...patch } } } : current,
      );
    },
    [],
  );

  const value: NoteLoad = id === '' ? { status: 'idle' } : load?.key === key ? load.value : { status: 'loading' };
  return { load: value, merge };
}
