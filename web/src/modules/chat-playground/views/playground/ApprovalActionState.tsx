import { createContext, useContext, useMemo, useRef, useState, type Dispatch, type MutableRefObject, type ReactNode, type SetStateAction } from 'react';

import type { ToolApprovalAction } from '../../../../chat';

type Setter<T> = Dispatch<SetStateAction<T>>;
type Records<T> = Readonly<Record<string, T>>;

/**
 * What is being submitted from the approval and plan cards, and the errors waiting to be shown. A host that
 * shows several sessions side by side (the bot workspace) holds one for all of them, so an approval sent from
 * one view still reads "Submitting..." after the user switches to another and back.
 */
export interface ApprovalActionStateValue {
  /** Scope and approval id joined by "\u0000" while the request is in flight. */
  pendingToolApprovalRequestsRef: MutableRefObject<Set<string>>;
  /** Scope → approval id → action being submitted. */
  approvalActionStatesByScope: Records<Records<ToolApprovalAction>>;
  setApprovalActionStatesByScope: Setter<Records<Records<ToolApprovalAction>>>;
  /** Scope → chat text key of an error to show once. */
  mutationErrorsByScope: Records<string>;
  setMutationErrorsByScope: Setter<Records<string>>;
  pendingPlanApprovalRequestsRef: MutableRefObject<Set<string>>;
  /** Plan approval key (session, plan id and revision) → action. */
  planApprovalActionStates: Records<string>;
  setPlanApprovalActionStates: Setter<Records<string>>;
  pendingPlanInteractionRequestsRef: MutableRefObject<Set<string>>;
  /** Plan interaction key (workspace, session, plan id and schema id) → action id. */
  planInteractionActionStates: Records<string>;
  setPlanInteractionActionStates: Setter<Records<string>>;
}

/** The scope of a session's approval state: the pair (workspace, session). */
export function approvalScopeKey(workspaceUuid: string | undefined, sessionUuid: string): string {
  return `${workspaceUuid ?? ''}\u0000${sessionUuid}`;
}

/** A fresh approval-state holder; the bot workspace creates one and lends it through the provider. */
export function useApprovalActionStateStore(): ApprovalActionStateValue {
  const pendingToolApprovalRequestsRef = useRef(new Set<string>());
  const pendingPlanApprovalRequestsRef = useRef(new Set<string>());
  const pendingPlanInteractionRequestsRef = useRef(new Set<string>());
  const [approvalActionStatesByScope, setApprovalActionStatesByScope] = useState<Records<Records<ToolApprovalAction>>>({});
  const [mutationErrorsByScope, setMutationErrorsByScope] = useState<Records<string>>({});
  const [planApprovalActionStates, setPlanApprovalActionStates] = useState<Records<string>>({});
  const [planInteractionActionStates, setPlanInteractionActionStates] = useState<Records<string>>({});
  return useMemo(
    () => ({
      pendingToolApprovalRequestsRef,
      approvalActionStatesByScope,
      setApprovalActionStatesByScope,
      mutationErrorsByScope,
      setMutationErrorsByScope,
      pendingPlanApprovalRequestsRef,
      planApprovalActionStates,
      setPlanApprovalActionStates,
      pendingPlanInteractionRequestsRef,
      planInteractionActionStates,
      setPlanInteractionActionStates,
    }),
    [approvalActionStatesByScope, mutationErrorsByScope, planApprovalActionStates, planInteractionActionStates],
  );
}

const ApprovalActionStateContext = createContext<ApprovalActionStateValue | undefined>(undefined);

export function ApprovalActionStateProvider({ value, children }: { value: ApprovalActionStateValue; children: ReactNode }) {
  return <ApprovalActionStateContext.Provider value={value}>{children}</ApprovalActionStateContext.Provider>;
}

/** The host's approval state when it lends one, else the page's own. */
export function useApprovalActionState(): ApprovalActionStateValue {
  const own = useApprovalActionStateStore();
  return useContext(ApprovalActionStateContext) ?? own;
}
