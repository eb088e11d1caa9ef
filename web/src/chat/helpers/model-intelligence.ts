import { ownEntry, readString, readTrimmed } from '../events/read';

export type ModelTier = 'auto' | 'fast' | 'standard' | 'pro';
/** The user-facing model choice: a tier, "model:" + id or "model:byok:" + JSON [provider, model]. */
export type ModelIntelligence = ModelTier | `model:${string}`;

export interface ModelReasoning {
  effort?: string;
  enabled?: boolean;
}

export interface ModelConfig {
  model?: string;
  provider_id?: string;
  source?: string;
  reasoning?: ModelReasoning;
  fallback?: unknown;
}

const TIER_WIRE: Record<ModelTier, string> = {
  auto: 'auto',
  fast: 'auto:fast',
  standard: 'auto:standard',
  pro: 'auto:advanced',
};

const WIRE_TIER = new Map(Object.entries(TIER_WIRE).map(([tier, wire]) => [wire, tier as ModelTier]));

export function isValidModelId(value: unknown): value is string {
  if (typeof value !== 'string' || value.trim() === '' || value.length > 128) return false;
  return !/\s/.test(value.trim());
}

export function normalizeModelIntelligence(value: unknown): ModelIntelligence {
  if (typeof value !== 'string') return 'auto';
  if (ownEntry(TIER_WIRE, value) !== undefined) return value as ModelTier;
  if (value.startsWith('model:') && value.length > 6) return value as ModelIntelligence;
  return 'auto';
}

export function modelIntelligenceToModelConfig(value: unknown): ModelConfig {
  const choice = normalizeModelIntelligence(value);
  if (!choice.startsWith('model:')) return { model: TIER_WIRE[choice as ModelTier] };
  const named = choice.slice('model:'.length);
  if (named.startsWith('byok:')) {
    try {
      const parsed: unknown = JSON.parse(named.slice('byok:'.length));
      if (Array.isArray(parsed) && parsed.length === 2 && parsed.every((part) => typeof part === 'string' && part !== '')) {
        return { source: 'byok', provider_id: parsed[0] as string, model: parsed[1] as string };
      }
    } catch {
      // Not a provider pair: the text is kept as a model name below.
    }
  }
  return { model: named };
}

export function modelConfigToModelIntelligence(config: ModelConfig | undefined): ModelIntelligence {
  if (!config) return 'auto';
  const provider = readString(config.provider_id);
  if (config.source === 'byok' && provider !== undefined) {
    return `model:byok:${JSON.stringify([provider, config.model ?? ''])}`;
  }
  if (!isValidModelId(config.model)) return 'auto';
  const id = readTrimmed(config.model) as string;
  return WIRE_TIER.get(id) ?? `model:${id}`;
}

export function modelIntelligenceMetadata(value: unknown): { model_intelligence: ModelIntelligence } {
  return { model_intelligence: normalizeModelIntelligence(value) };
}
