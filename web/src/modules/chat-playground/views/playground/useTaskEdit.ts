import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { updateSession } from '../../../../api';
import { loadSessionDetail, readRecord, readTrimmed, type ChatSessionDetail } from '../../../../chat';
import { forwardSessionStatus } from '../../model/header/chatHeaderRules';

export interface TaskUpdate {
  sessionUuid: string;
  /** Absent when only the status changed. */
  name?: string | undefined;
  description?: string | undefined;
  status?: 'completed' | 'in-progress' | undefined;
  updatedAt?: string | undefined;
}

/**
 * Renaming the task, one submission at a time. The saved name shows at once; the detail is read
 * again for what the service made of it. A reply after the view left touches nothing.
 */
export function useTaskEdit(input: { sessionUuid: string; detail: ChatSessionDetail | undefined; onDetail: (detail: ChatSessionDetail) => void; onTaskUpdated?: ((update: TaskUpdate) => void) | undefined }) {
  const { t } = useTranslation('chat');
  const [open, setOpen] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const [error, setError] = useState<string | undefined>(undefined);
  const inFlight = useRef(false);
  const { sessionUuid, detail, onDetail, onTaskUpdated } = input;
  const detailRef = useRef(detail);
  useLayoutEffect(() => {
    detailRef.current = detail;
  }, [detail]);
  const openDialog = useCallback(() => {
    setError(undefined);
    setOpen(true);
  }, []);
  const close = useCallback(() => {
    if (!inFlight.current) setOpen(false);
  }, []);
  const submit = useCallback(
    async (body: { name: string; desc?: string }) => {
      if (inFlight.current) return;
      inFlight.current = true;
      setSubmitting(true);
      setError(undefined);
      try {
        const reply = readRecord(await updateSession({ session_uuid: sessionUuid }, body, { showErrorToast: false }));
        const updatedAt = readTrimmed(reply?.updated_at) ?? readTrimmed(readRecord(reply?.session)?.updated_at);
        const known = detailRef.current;
        if (known) onDetail({ ...known, title: body.name, ...(body.desc ? { description: body.desc } : {}), ...(updatedAt ? { updatedAt } : {}) });
        setOpen(false);
        onTaskUpdated?.({ sessionUuid, name: body.name, description: body.desc, updatedAt });
        const fresh = await loadSessionDetail(sessionUuid, t, { showErrorToast: false, forceRefresh: true }).catch(() => undefined);
        const now = detailRef.current;
        // What the service returns wins, except a status that would step back.
        if (fresh && now) onDetail({ ...fresh, status: forwardSessionStatus(now.status, fresh.status) });
      } catch {
        setError(t('header.editTaskSubmitError'));
      } finally {
        inFlight.current = false;
        setSubmitting(false);
      }
    },
    [sessionUuid, onDetail, onTaskUpdated, t],
  );
  return { open, submitting, error, openDialog, close, submit };
}
