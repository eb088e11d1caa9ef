import { useEffect, useState } from 'react';

import type { ChatSessionDetail } from '../../../../chat';
import { subscribeUserEvents } from '../../../../events';
import { newestTitle, type TitleCandidate } from '../../model/live/sessionTitle';
import { sessionRowPatchOf } from '../../model/session-rows/sessionRows';

export interface SessionTitleInput {
  sessionUuid: string;
  workspaceUuid: string | undefined;
  demo: boolean;
  detail: ChatSessionDetail | undefined;
  /** The host's title of a session, when it knows one. */
  patch: { sessionUuid: string; title: string; updatedAt?: string | null | undefined } | undefined;
}

/**
 * The session's newest title: the detail's, the host's, or, while the host gives none, the one a
 * "session_updated" event of the workspace brings. An older title never replaces a newer one.
 */
export function useSessionTitle({ sessionUuid, workspaceUuid, demo, detail, patch }: SessionTitleInput): string | undefined {
  const hostPatch = patch?.sessionUuid === sessionUuid ? patch : undefined;
  const [event, setEvent] = useState<TitleCandidate | undefined>(undefined);
  const listens = !demo && hostPatch === undefined;
  useEffect(() => {
    if (!listens) return undefined;
    return subscribeUserEvents({
      workspaceUuid,
      eventTypes: ['session_updated'],
      onEvent: (incoming) => {
        const row = sessionRowPatchOf(incoming);
        if (row?.kind === 'updated' && row.sessionUuid === sessionUuid && row.title) setEvent({ title: row.title, updatedAt: row.updatedAt });
      },
    });
  }, [listens, workspaceUuid, sessionUuid]);
  return newestTitle([detail ? { title: detail.title, updatedAt: detail.updatedAt } : undefined, hostPatch, listens ? event : undefined])?.title;
}
