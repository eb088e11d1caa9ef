import { useEffect, useMemo } from 'react';
import { useTranslation } from 'react-i18next';

import {
  isModelUnavailable,
  modelConfigToModelIntelligence,
  modelIntelligenceOptions,
  modelIntelligenceToModelConfig,
  modelSelectionWithReasoning,
  readModelCatalog,
  type ModelConfig,
} from '../../../../chat';
import { ModelIntelligenceSelect } from './ModelIntelligenceSelect';
import { useAgentModelCatalog } from './useAgentModelCatalog';

export interface AgentModelSelectProps {
  agentUuid: string | undefined;
  value: ModelConfig | undefined;
  onChange: (config: ModelConfig) => void;
  disabled?: boolean;
  enabled?: boolean;
  unavailableContext?: 'session' | 'task';
}

/** The selector bound to one agent's catalogue. */
export function AgentModelSelect(props: AgentModelSelectProps) {
  const { t } = useTranslation('chat');
  const catalog = useAgentModelCatalog(props.agentUuid, props.enabled ?? true);
  const options = useMemo(() => modelIntelligenceOptions(t, catalog.models), [t, catalog.models]);
  // A workspace on its own provider cannot use the service's models: its default stands in.
  const replaced = catalog.source === 'byok' && props.value?.source !== 'byok' ? catalog.defaultSelection : undefined;
  const shown = replaced ?? props.value;
  const { onChange, disabled } = props;
  useEffect(() => {
    if (replaced && !disabled) onChange(replaced);
  }, [replaced, disabled, onChange]);
  const unavailable = isModelUnavailable(shown, catalog.loaded ? { ...readModelCatalog({}), models: catalog.models, source: catalog.source } : undefined, catalog.loaded);
  const value = modelConfigToModelIntelligence(shown);
  return (
    <ModelIntelligenceSelect
      value={value}
      options={options}
      source={catalog.source}
      reasoning={shown?.reasoning}
      unavailable={unavailable}
      unavailableContext={props.unavailableContext ?? 'session'}
      disabled={props.disabled}
      label={t('modelConfiguration.label')}
      onOpen={catalog.failed ? catalog.refresh : undefined}
      onChange={(next) => props.onChange(modelSelectionWithReasoning(next, undefined, modelIntelligenceToModelConfig))}
      onReasoningChange={(reasoning, next) => props.onChange(modelSelectionWithReasoning(next, reasoning, modelIntelligenceToModelConfig))}
    />
  );
}
