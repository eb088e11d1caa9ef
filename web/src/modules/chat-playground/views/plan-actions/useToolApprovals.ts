import { useCallback, useEffect, useMemo } from 'react';

import { sendActionMessage, toolApprovalMessage, type ChatMessage, type ToolApprovalAction } from '../../../../chat';
import { useLocale } from '../../../../i18n';
import { toast } from '../../../../ui';
import { resolvedApprovalIds } from '../../model/rounds/approvalStates';
import { approvalScopeKey, useApprovalActionState } from '../playground/ApprovalActionState';

const EMPTY: Readonly<Record<string, ToolApprovalAction>> = {};

/**
 * Tool approvals of one session, held in the approval-state context: one submission per approval, which
 * reads "Submitting..." until the stream shows the approval resolved (by this user or another).
 */
export function useToolApprovals(input: { workspaceUuid: string | undefined; sessionUuid: string; messages: readonly ChatMessage[] }) {
  const { t } = useLocale('chat');
  const { workspaceUuid, sessionUuid, messages } = input;
  const scope = approvalScopeKey(workspaceUuid, sessionUuid);
  const { pendingToolApprovalRequestsRef, approvalActionStatesByScope, setApprovalActionStatesByScope, mutationErrorsByScope, setMutationErrorsByScope } = useApprovalActionState();
  const states = approvalActionStatesByScope[scope] ?? EMPTY;

  const onApprovalAction = useCallback(
    (approvalId: string, action: ToolApprovalAction) => {
      const flight = `${scope}\u0000${approvalId}`;
      if (!sessionUuid || states[approvalId] || pendingToolApprovalRequestsRef.current.has(flight)) return;
      pendingToolApprovalRequestsRef.current.add(flight);
      setApprovalActionStatesByScope((all) => ({ ...all, [scope]: { ...(all[scope] ?? {}), [approvalId]: action } }));
      sendActionMessage(sessionUuid, toolApprovalMessage(approvalId, action), { showErrorToast: false })
        .catch(() => {
          setApprovalActionStatesByScope((all) => {
            const { [approvalId]: _dropped, ...rest } = all[scope] ?? {};
            return { ...all, [scope]: rest };
          });
          setMutationErrorsByScope((errors) => ({ ...errors, [scope]: 'page.approvalActionError' }));
        })
        .finally(() => pendingToolApprovalRequestsRef.current.delete(flight));
    },
    [scope, sessionUuid, states, pendingToolApprovalRequestsRef, setApprovalActionStatesByScope, setMutationErrorsByScope],
  );

  // Records of approvals the list now shows resolved end, unless their request is still out.
  useEffect(() => {
    const resolved = resolvedApprovalIds(messages, states).filter((id) => !pendingToolApprovalRequestsRef.current.has(`${scope}\u0000${id}`));
    if (resolved.length === 0) return;
    setApprovalActionStatesByScope((all) => {
      const current = { ...(all[scope] ?? {}) };
      for (const id of resolved) delete current[id];
      return { ...all, [scope]: current };
    });
  }, [messages, states, scope, pendingToolApprovalRequestsRef, setApprovalActionStatesByScope]);

  // An error recorded for the shown scope is told once.
  const error = mutationErrorsByScope[scope];
  useEffect(() => {
    if (!error) return;
    toast.error(t(error));
    setMutationErrorsByScope((errors) => {
      const { [scope]: _told, ...rest } = errors;
      return rest;
    });
  }, [error, scope, t, setMutationErrorsByScope]);

  const shown = useMemo(() => {
    const resolved = resolvedApprovalIds(messages, states);
    return resolved.length === 0 ? states : Object.fromEntries(Object.entries(states).filter(([id]) => !resolved.includes(id)));
  }, [messages, states]);
  return { approvalActionStates: shown, onApprovalAction };
}
