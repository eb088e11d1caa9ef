import type { ModelIntelligence, ModelIntelligenceOption, ModelReasoning } from '../../../../chat';

export type ReasoningChoice = 'disabled' | string;

/** What the closed selector says: the matched label, else what the value itself names. */
export function modelTriggerLabel(value: ModelIntelligence, options: readonly ModelIntelligenceOption[], source: string, noModels: string): string {
  const byok = source === 'byok';
  const match = options.find((option) => option.value === value && (!byok || option.value.startsWith('model:')));
  if (match) return match.label;
  if (value.startsWith('model:byok:')) {
    try {
      const pair: unknown = JSON.parse(value.slice('model:byok:'.length));
      if (Array.isArray(pair) && pair.length === 2) return `${String(pair[0])} / ${String(pair[1])}`;
    } catch {
      // Falls through to the raw id.
    }
  }
  if (value.startsWith('model:')) return value.slice('model:'.length);
  return byok ? noModels : value;
}

export function reasoningChoices(option: ModelIntelligenceOption): ReasoningChoice[] {
  const capability = option.reasoning;
  if (!capability) return [];
  const choices: ReasoningChoice[] = capability.supports_disable ? ['disabled'] : [];
  if (capability.effort.status === 'available') choices.push(...capability.effort.levels);
  return choices;
}

export function shownReasoningValue(option: ModelIntelligenceOption, reasoning: ModelReasoning | undefined): ReasoningChoice | undefined {
  if (reasoning?.effort) return reasoning.effort;
  if (reasoning?.enabled === false) return 'disabled';
  const capability = option.reasoning;
  const fallback = option.defaultEffort;
  if (capability?.effort.status === 'available' && fallback && capability.effort.levels.includes(fallback)) return fallback;
  return undefined;
}
