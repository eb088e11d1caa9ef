import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { putSessionModel } from '../../../../api';
import {
  isModelUnavailable,
  isReasoningSelectionInvalid,
  isValidModelId,
  modelConfigToModelIntelligence,
  modelIntelligenceOptions,
  modelIntelligenceToModelConfig,
  readModelConfig,
  readModelCatalog,
  setSessionApprovalMode,
  type ApprovalMode,
  type ChatSessionDetail,
  type ModelIntelligence,
  type ModelReasoning,
} from '../../../../chat';
import { toast } from '../../../../ui';
import type { ComposerModelConfiguration } from '../composer/Composer';
import { useAgentModelCatalog } from '../model-select/useAgentModelCatalog';

const NO_OPEN = () => undefined;

/** The session's model and permission as the composer offers them, saved to the session. */
export function useSessionControls(input: { sessionUuid: string; agentUuid: string | undefined; detail: ChatSessionDetail | undefined; onDetail: (detail: ChatSessionDetail) => void; demo: boolean }) {
  const { t } = useTranslation('chat');
  // The handlers read the latest input when called, so they keep their identity across renders
  // and the composer skips the page's renders.
  const latest = useRef(input);
  useLayoutEffect(() => {
    latest.current = input;
  });
  const catalog = useAgentModelCatalog(input.agentUuid, !input.demo);
  const [saving, setSaving] = useState(false);
  const detail = input.detail;
  const intelligence: ModelIntelligence = detail?.modelIntelligence ?? 'auto';
  const reasoning = detail?.modelReasoning;
  const options = useMemo(() => modelIntelligenceOptions(t, catalog.models), [t, catalog.models]);
  const config = useMemo(() => ({ ...modelIntelligenceToModelConfig(intelligence), ...(reasoning ? { reasoning } : {}) }), [intelligence, reasoning]);
  const unavailable = isModelUnavailable(config, { ...readModelCatalog({}), source: catalog.source, models: catalog.models }, catalog.loaded);

  const save = useCallback(
    async (value: ModelIntelligence, nextReasoning?: ModelReasoning) => {
      const input = latest.current;
      const detail = input.detail;
      if (!detail || input.demo) return;
      const previous = detail;
      input.onDetail({ ...detail, modelIntelligence: value, ...(nextReasoning ? { modelReasoning: nextReasoning } : {}) });
      setSaving(true);
      try {
        const body = { ...modelIntelligenceToModelConfig(value), ...(nextReasoning && value.startsWith('model:') ? { reasoning: nextReasoning } : {}) };
        const reply = readModelConfig(await putSessionModel({ session_uuid: input.sessionUuid }, body, { showErrorToast: false }));
        if (reply?.model && isValidModelId(reply.model)) {
          input.onDetail({ ...detail, modelIntelligence: modelConfigToModelIntelligence(reply), ...(reply.reasoning ? { modelReasoning: reply.reasoning } : {}) });
        }
      } catch {
        input.onDetail(previous);
        toast.error(t('page.composerModelIntelligenceUpdateError'));
        throw new Error('model_intelligence_update_failed');
      } finally {
        setSaving(false);
      }
    },
    [t],
  );

  const changeApproval = useCallback(
    async (mode: ApprovalMode) => {
      const input = latest.current;
      const detail = input.detail;
      if (!detail || input.demo || mode === detail.approvalMode) return;
      const previous = detail;
      input.onDetail({ ...detail, approvalMode: mode });
      try {
        const stored = await setSessionApprovalMode({ approvalMode: mode, sessionUuid: input.sessionUuid });
        input.onDetail({ ...previous, approvalMode: stored });
      } catch {
        input.onDetail(previous);
        toast.error(t('page.composerPermissionUpdateError'));
        throw new Error('approval_mode_update_failed');
      }
    },
    [t],
  );

  const onOpen = catalog.failed ? catalog.refresh : NO_OPEN;
  const modelConfiguration = useMemo<ComposerModelConfiguration>(
    () => ({ source: catalog.source, unavailable, onOpen, options, reasoning, onReasoningChange: (next, value) => save(value, next) }),
    [catalog.source, unavailable, onOpen, options, reasoning, save],
  );
  return {
    modelConfiguration,
    intelligence,
    saveModel: save,
    changeApproval,
    modelState: {
      failed: catalog.failed && !catalog.ready,
      ready: input.demo || !input.agentUuid || catalog.ready,
      saving,
      reasoningInvalid: isReasoningSelectionInvalid(config, catalog.models),
    },
  };
}
