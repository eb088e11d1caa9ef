import { useCallback, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { updateSessionStatus } from '../../../../api';
import { documentOf, emptyDocument, loadSessionDetail, paragraph, readRecord, readString, type ChatMessage, type ChatSessionDetail } from '../../../../chat';
import { toast } from '../../../../ui';
import type { TaskUpdate } from './useTaskEdit';
import { LOCAL_TASK_CLOSE_PREFIX, localTaskCloseDividerId, TASK_CLOSE_AUTHOR } from '../../model/taskCloseDivider';

type Mutate = (change: (messages: readonly ChatMessage[]) => readonly ChatMessage[]) => void;

function statusOf(reply: unknown): ChatSessionDetail['status'] {
  const record = readRecord(reply);
  const raw = readString(readRecord(record?.session)?.status) ?? readString(record?.status);
  if (raw === 'completed' || raw === 'closed') return 'completed';
  return raw === 'closing' ? 'closing' : 'active';
}

/**
 * Completing the task: the divider shows at once with the agent's placeholder, the status goes
 * to "closing", and a failure takes both away again and restores the status.
 */
export function useCompleteTask(input: { sessionUuid: string; workspaceUuid?: string | undefined; detail: ChatSessionDetail | undefined; agentId: string | undefined; mutate: Mutate; onDetail: (detail: ChatSessionDetail) => void; onTaskUpdated?: ((update: TaskUpdate) => void) | undefined }) {
  const { t } = useTranslation('chat');
  const [submitting, setSubmitting] = useState(false);
  const inFlight = useRef(false);
  const { sessionUuid, workspaceUuid, detail, agentId, mutate, onDetail, onTaskUpdated } = input;
  const complete = useCallback(async () => {
    if (!detail || inFlight.current || detail.status !== 'active') return;
    inFlight.current = true;
    setSubmitting(true);
    const dividerId = localTaskCloseDividerId(sessionUuid);
    const placeholderId = `${LOCAL_TASK_CLOSE_PREFIX}-reasoning-${sessionUuid.replace(/[^A-Za-z0-9_-]/g, '_')}`;
    const now = new Date();
    const divider: ChatMessage = { id: dividerId, authorId: TASK_CLOSE_AUTHOR, content: documentOf(paragraph(t('workspaceCloseTaskCompleted'))), createdAt: now, presentation: 'divider', status: 'sent' };
    const placeholder: ChatMessage = { id: placeholderId, authorId: agentId ?? 'skill-code-master', content: emptyDocument(), createdAt: now, presentation: 'reasoning', status: 'streaming', replyToMessageId: dividerId };
    onDetail({ ...detail, status: 'closing' });
    mutate((list) => [...list.filter((message) => message.id !== dividerId && message.id !== placeholderId), divider, placeholder]);
    try {
      const reply = await updateSessionStatus({ session_uuid: sessionUuid }, { ...(workspaceUuid ? { workspace_uuid: workspaceUuid } : {}), action: 'closing' }, { showErrorToast: false });
      const status = statusOf(reply);
      const fresh = await loadSessionDetail(sessionUuid, t, { showErrorToast: false, forceRefresh: true }).catch(() => undefined);
      const finalStatus = fresh?.status === 'completed' || status === 'completed' ? 'completed' : 'closing';
      onDetail({ ...(fresh ?? detail), status: finalStatus });
      // Only an active session is in progress for the host's lists: one that is closing is already
      // listed among the completed ones, as the service's next list reply will have it.
      onTaskUpdated?.({ sessionUuid, status: 'completed' });
      toast.success(t('page.workspaceStatusUpdateSuccess', { status: t(finalStatus === 'completed' ? 'page.statusCompleted' : 'page.statusClosing') }));
    } catch {
      mutate((list) => list.filter((message) => message.id !== dividerId && message.id !== placeholderId));
      onDetail({ ...detail, status: detail.status });
      toast.error(t('page.workspaceStatusUpdateError'));
    } finally {
      inFlight.current = false;
      setSubmitting(false);
    }
  }, [detail, sessionUuid, workspaceUuid, agentId, mutate, onDetail, onTaskUpdated, t]);
  return { complete, submitting };
}
