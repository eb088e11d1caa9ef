import { useCallback, useMemo, useState } from 'react';

import type { ChatSessionDetail } from '../../../../chat';
import type { CredentialScope } from '../../model/credentials/sessionCredentialsApi';
import { SessionCredentialsDialog } from './SessionCredentialsDialog';

const RUN_SOURCES: ReadonlySet<string> = new Set(['scheduled_job_run', 'scheduled-task', 'webhook_run', 'webhook']);

/**
 * Where secrets may be given to a session: a writable task of its own (not a run, a shared or a closed
 * session) with exactly one agent to receive them, in the current workspace, while changes are allowed.
 */
export function secretsScopeOf(input: { workspaceUuid: string | undefined; sessionUuid: string; detail: ChatSessionDetail | undefined; mutationsDisabled: boolean }): CredentialScope | undefined {
  const { detail, workspaceUuid } = input;
  if (!workspaceUuid || !detail || input.mutationsDisabled) return undefined;
  if (detail.sharedSession || (detail.sourceType && RUN_SOURCES.has(detail.sourceType))) return undefined;
  if (detail.status !== 'active') return undefined;
  const agents = detail.agents.filter((agent) => agent.agentUuid);
  const agentUuid = agents.length === 1 ? agents[0]?.agentUuid : undefined;
  return agentUuid ? { sessionUuid: input.sessionUuid, agentUuid, workspaceUuid } : undefined;
}

/** The secrets dialog of a session, opened from its header or its composer. */
export function useSecretsEntry(scope: CredentialScope | undefined) {
  // The element that opened the dialog gets the focus back when it closes.
  const [opener, setOpener] = useState<{ from: HTMLElement | null } | undefined>(undefined);
  const show = useCallback(() => setOpener({ from: document.activeElement instanceof HTMLElement ? document.activeElement : null }), []);
  const dialog = useMemo(
    () => (opener && scope ? <SessionCredentialsDialog scope={scope} onClose={() => setOpener(undefined)} returnFocusElement={opener.from} /> : null),
    [opener, scope],
  );
  return { available: scope !== undefined, show, dialog };
}
