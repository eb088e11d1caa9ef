import { useSessionStore } from '../../../../session/sessionStore';
import { createReasoningDetailsCache } from './reasoningDetails';
import { createSessionSnapshotCache } from './sessionSnapshots';

/** Caches shared by every chat page instance of this window. */
export const chatSnapshotCache = createSessionSnapshotCache();
export const chatReasoningDetailsCache = createReasoningDetailsCache();

export function clearChatCaches(): void {
  chatSnapshotCache.clear();
  chatReasoningDetailsCache.collapsedReasoningKeysBySession.clear();
  chatReasoningDetailsCache.details.clear();
  chatReasoningDetailsCache.inflightDetails.clear();
  chatReasoningDetailsCache.sessionLru.length = 0;
}

let watching = false;

/** Another user's or workspace's conversations must never show from memory: empty when no workspace is current. */
export function watchWorkspaceForChatCaches(): void {
  if (watching) return;
  watching = true;
  let workspace = useSessionStore.getState().currentWorkspaceUuid;
  useSessionStore.subscribe((state) => {
    if (state.currentWorkspaceUuid === workspace) return;
    workspace = state.currentWorkspaceUuid;
    if (!workspace) clearChatCaches();
  });
}
