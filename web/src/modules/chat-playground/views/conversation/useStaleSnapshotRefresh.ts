import { useEffect, useRef } from 'react';
import { useTranslation } from 'react-i18next';

import { loadSessionMessages } from '../../../../chat/history';
import { appendMessages } from '../../model/list-merge/appendMessages';
import type { SessionReplyRunSnapshot } from '../../model/live/hostReplyRuns';
import { chatSnapshotCache } from '../../model/session-cache/chatCaches';
import { checkSnapshotReusable, readSessionSnapshot, replyRunSetKey, storeSessionSnapshot, stripStaleRuns } from '../../model/session-cache/sessionSnapshots';

const FIRST_PAGE = 20;

/**
 * Other sessions the host knows whose cached snapshot still shows a run the host has seen end:
 * their first history page is read once per run set, and the snapshot brought up to date while it
 * is still the one cached, so opening them later shows no answer as running that is over.
 */
export function useStaleSnapshotRefresh(shownSessionUuid: string, snapshots: readonly SessionReplyRunSnapshot[] | undefined): void {
  const { t } = useTranslation('chat');
  const fetched = useRef(new Set<string>());
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  useEffect(() => {
    for (const { sessionUuid, replyRuns } of snapshots ?? []) {
      if (sessionUuid === shownSessionUuid) continue;
      const cached = readSessionSnapshot(chatSnapshotCache, sessionUuid);
      const reuse = checkSnapshotReusable(cached, replyRuns);
      if (!cached || reuse.reusable) continue;
      const key = replyRunSetKey(sessionUuid, replyRuns);
      if (fetched.current.has(key)) continue;
      fetched.current.add(key);
      void loadSessionMessages({ sessionUuid, limit: FIRST_PAGE, translate: t, forceRefresh: true }).then(
        (page) => {
          if (!mounted.current || readSessionSnapshot(chatSnapshotCache, sessionUuid) !== cached) return;
          const kept = stripStaleRuns(cached.messages, reuse.staleRunIds);
          const messages = appendMessages(kept, page.messages, { collapseEquivalentProcessMessages: true });
          storeSessionSnapshot(chatSnapshotCache, sessionUuid, { ...cached, messages });
        },
        () => undefined,
      );
    }
  }, [shownSessionUuid, snapshots, t]);
}
