import { useEffect, useLayoutEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';

import { getSessionStreamController, type ChatMessage, type OutputAnswerState } from '../../../../chat';
import { loadSessionMessages } from '../../../../chat/history';
import { appendMessages } from '../../model/list-merge/appendMessages';
import { frozenAnswers, OUTPUT_RECOVERY_DELAYS_MS, recoveredAnswers, type FrozenAnswer } from '../../model/live/outputRecovery';

type Mutate = (change: (messages: readonly ChatMessage[]) => readonly ChatMessage[]) => void;

const NONE: readonly OutputAnswerState[] = [];
const noSubscription = () => () => undefined;
const noSnapshot = () => NONE;
const FIRST_PAGE = 20;

/**
 * Brings in the formal answers the live stream never delivered: when the projection freezes an
 * answer without its message (the stream ended or went quiet), the first history page is read
 * again, at most three times, and the answer found there joins the list. Failures stay silent.
 */
export function useOutputRecovery(sessionUuid: string | undefined, messages: readonly ChatMessage[], mutate: Mutate, sessionCompleted = false): void {
  const { t } = useTranslation('chat');
  const projection = useMemo(() => (sessionUuid ? getSessionStreamController(sessionUuid).outputProjection : undefined), [sessionUuid]);
  const subscribe = useMemo(() => (projection ? (listener: () => void) => projection.subscribe(listener) : noSubscription), [projection]);
  const previews = useSyncExternalStore(subscribe, projection ? projection.getSnapshot : noSnapshot);
  const latest = useRef(messages);
  useLayoutEffect(() => {
    latest.current = messages;
  }, [messages]);
  const tried = useRef(new Set<string>());

  // The runs the list shows (from history as well as live) settle the answers they produced; a
  // completed session has no answer left to stream.
  useEffect(() => {
    if (!projection) return;
    projection.beginBatch();
    try {
      for (const message of messages) for (const run of message.replyRuns ?? []) projection.observeRun(run);
    } finally {
      projection.endBatch();
    }
  }, [projection, messages]);
  useEffect(() => {
    if (projection && sessionCompleted) projection.completeSession();
  }, [projection, sessionCompleted]);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    if (!sessionUuid) return;
    const wanted = frozenAnswers(previews, messages).filter((answer) => !tried.current.has(answer.key));
    for (const answer of wanted) {
      tried.current.add(answer.key);
      schedule(answer, 0);
    }
    function schedule(answer: FrozenAnswer, attempt: number): void {
      const timer = setTimeout(() => {
        timers.current.delete(timer);
        void recover(answer, attempt);
      }, OUTPUT_RECOVERY_DELAYS_MS[attempt]);
      timers.current.add(timer);
    }
    async function recover(answer: FrozenAnswer, attempt: number): Promise<void> {
      if (!sessionUuid || frozenAnswers(projection?.getSnapshot() ?? NONE, latest.current).every((entry) => entry.key !== answer.key)) return;
      const page = await loadSessionMessages({ sessionUuid, limit: FIRST_PAGE, translate: t, forceRefresh: true }).catch(() => undefined);
      const found = page ? recoveredAnswers(page.messages, [answer]) : [];
      if (found.length > 0) mutate((list) => appendMessages(list, found, { collapseEquivalentProcessMessages: true }));
      else if (attempt + 1 < OUTPUT_RECOVERY_DELAYS_MS.length) schedule(answer, attempt + 1);
    }
  }, [sessionUuid, projection, previews, messages, mutate, t]);

  // Leaving the session drops what is still to be read.
  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, []);
}
