import { useCallback, useMemo, useRef, useState } from 'react';

import { modelIntelligenceToModelConfig, type ModelConfig, type ModelIntelligence } from '../../../../chat';
import { useLocale } from '../../../../i18n';
import { toast } from '../../../../ui';
import type { CredentialScope } from '../../model/credentials/sessionCredentialsApi';
import { SessionCredentialsDialog } from './SessionCredentialsDialog';

export type PrepareDraftSession = (input: { modelIntelligence: ModelIntelligence; modelConfig: ModelConfig }) => Promise<string>;

/**
 * Secrets for a task not yet sent: they go to the session the host prepared, else to one prepared here
 * with the composer's model choice; the first message then goes to that same session.
 */
export function useDraftSecrets(input: {
  workspaceUuid: string | undefined;
  agentUuid: string | undefined;
  mutationsDisabled: boolean;
  preparedDraftSessionUuid: string | undefined;
  onPrepareDraftSession: PrepareDraftSession | undefined;
  modelIntelligence: ModelIntelligence;
}) {
  const { t } = useLocale('chat');
  const { workspaceUuid, agentUuid, onPrepareDraftSession, modelIntelligence } = input;
  const [preparedHere, setPreparedHere] = useState<string | undefined>();
  const prepared = input.preparedDraftSessionUuid ?? preparedHere;
  const [open, setOpen] = useState(false);
  const available = !input.mutationsDisabled && workspaceUuid !== undefined && agentUuid !== undefined && (onPrepareDraftSession !== undefined || prepared !== undefined);
  // One preparation for however many saves.
  const preparing = useRef<Promise<string> | undefined>(undefined);
  const prepareScope = useCallback(async (): Promise<CredentialScope> => {
    if (!workspaceUuid || !agentUuid || !onPrepareDraftSession) throw new Error('draft_session_unavailable');
    preparing.current ??= onPrepareDraftSession({ modelIntelligence, modelConfig: modelIntelligenceToModelConfig(modelIntelligence) }).catch((error: unknown) => {
      preparing.current = undefined;
      throw error;
    });
    const sessionUuid = await preparing.current;
    setPreparedHere(sessionUuid);
    return { sessionUuid, agentUuid, workspaceUuid };
  }, [workspaceUuid, agentUuid, onPrepareDraftSession, modelIntelligence]);
  const dialog = useMemo(() => {
    if (!open || !workspaceUuid || !agentUuid) return null;
    const close = () => setOpen(false);
    if (prepared) return <SessionCredentialsDialog scope={{ sessionUuid: prepared, agentUuid, workspaceUuid }} onClose={close} />;
    return (
      <SessionCredentialsDialog
        prepareScope={prepareScope}
        onClose={close}
        onDraftSaved={() => {
          close();
          toast.success(t('credentials.received'));
        }}
      />
    );
  }, [open, workspaceUuid, agentUuid, prepared, prepareScope, t]);
  return { available, show: () => setOpen(true), dialog, preparedSessionUuid: prepared };
}
