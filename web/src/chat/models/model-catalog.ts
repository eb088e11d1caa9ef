import { isRecord, readArray, readBoolean, readNumber, readRecord, readString, readTrimmed} from '../events/read';
import { modelConfigToModelIntelligence, type ModelConfig, type ModelIntelligence } from '../helpers/model-intelligence';

export interface ModelReasoningCapability {
  supports_enable: boolean;
  supports_disable: boolean;
  effort: { status: string; levels: string[]; default_level?: string };
}

export interface ModelCatalogEntry {
  id: string;
  name?: string;
  provider_id?: string;
  provider_name?: string;
  logo?: string;
  context_tokens?: number;
  default_reasoning_effort?: string;
  tornel_credit?: { dynamic: boolean; unified_multiplier?: number };
  reasoning?: ModelReasoningCapability;
  description?: string;
  description_language?: string;
}

export interface ModelCatalog {
  source: string;
  default_selection?: ModelConfig;
  models: ModelCatalogEntry[];
  tornel_release_version: string;
  generation?: number | string;
}

export interface ModelDescriptionsReply {
  state?: string;
  release: string;
  generation?: number | string;
  models: ModelCatalogEntry[];
}

const MAX_MODELS = 500;
const MAX_TEXT = 4_000;

function bounded(value: unknown, limit = 512): string | undefined {
  const text = readTrimmed(value);
  return text === undefined ? undefined : text.slice(0, limit);
}

function readReasoning(value: unknown): ModelReasoningCapability | undefined {
  const record = readRecord(value);
  if (!record) return undefined;
  const effort = readRecord(record.effort);
  const levels = (readArray(effort?.levels) ?? []).map((level) => bounded(level, 32)).filter((level): level is string => level !== undefined).slice(0, 16);
  const defaultLevel = bounded(effort?.default_level, 32);
  return {
    supports_enable: readBoolean(record.supports_enable) ?? false,
    supports_disable: readBoolean(record.supports_disable) ?? false,
    effort: { status: bounded(effort?.status, 32) ?? 'unknown', levels, ...(defaultLevel ? { default_level: defaultLevel } : {}) },
  };
}

export function readModelConfig(value: unknown): ModelConfig | undefined {
  const record = readRecord(value);
  if (!record) return undefined;
  const config: ModelConfig = {};
  const model = bounded(record.model, 256);
  const provider = bounded(record.provider_id, 256);
  const source = bounded(record.source, 32);
  if (model) config.model = model;
  if (provider) config.provider_id = provider;
  if (source) config.source = source;
  const reasoning = readRecord(record.reasoning);
  if (reasoning) {
    const effort = bounded(reasoning.effort, 32);
    const enabled = readBoolean(reasoning.enabled);
    config.reasoning = { ...(effort ? { effort } : {}), ...(enabled !== undefined ? { enabled } : {}) };
  }
  return config;
}

function readEntry(value: unknown): ModelCatalogEntry | undefined {
  if (!isRecord(value)) return undefined;
  const id = bounded(value.id, 256);
  if (!id) return undefined;
  const entry: ModelCatalogEntry = { id };
  for (const key of ['name', 'provider_id', 'provider_name', 'default_reasoning_effort', 'description_language'] as const) {
    const text = bounded(value[key]);
    if (text) entry[key] = text;
  }
  const description = bounded(value.description, MAX_TEXT);
  if (description) entry.description = description;
  // Only inline images are drawn; anything else would make the page fetch an outside address.
  const logo = readString(value.logo);
  if (logo?.startsWith('data:image/') && logo.length < 200_000) entry.logo = logo;
  const context = readNumber(value.context_tokens);
  if (context !== undefined) entry.context_tokens = context;
  const credit = readRecord(value.tornel_credit);
  if (credit) {
    const multiplier = readNumber(credit.unified_multiplier);
    entry.tornel_credit = { dynamic: readBoolean(credit.dynamic) ?? false, ...(multiplier !== undefined ? { unified_multiplier: multiplier } : {}) };
  }
  const reasoning = readReasoning(value.reasoning);
  if (reasoning) entry.reasoning = reasoning;
  return entry;
}

function readGeneration(value: unknown): number | string | undefined {
  return readNumber(value) ?? bounded(value, 64);
}

/** The catalogue of an agent detail reply; a reply without `model_config` is an empty catalogue. */
export function readModelCatalog(agentDetail: unknown): ModelCatalog {
  const config = readRecord(readRecord(agentDetail)?.model_config);
  const models = (readArray(config?.models) ?? []).slice(0, MAX_MODELS).map(readEntry).filter((entry): entry is ModelCatalogEntry => entry !== undefined);
  const selection = readModelConfig(config?.default_selection);
  const generation = readGeneration(config?.generation);
  return {
    source: bounded(config?.source, 32) ?? 'vorn',
    ...(selection ? { default_selection: selection } : {}),
    models,
    tornel_release_version: bounded(config?.tornel_release_version, 128) ?? '',
    ...(generation !== undefined ? { generation } : {}),
  };
}

export function readModelDescriptions(reply: unknown): ModelDescriptionsReply {
  const record = readRecord(reply);
  const config = readRecord(record?.model_config);
  const state = bounded(record?.state, 32);
  const generation = readGeneration(config?.generation);
  return {
    ...(state ? { state } : {}),
    release: bounded(config?.tornel_release_version, 128) ?? '',
    ...(generation !== undefined ? { generation } : {}),
    models: (readArray(config?.models) ?? []).slice(0, MAX_MODELS).map(readEntry).filter((entry): entry is ModelCatalogEntry => entry !== undefined),
  };
}

/** Descriptions go in only from a reply of the same catalogue release and generation. */
export function mergeModelDescriptions(catalog: ModelCatalog, reply: ModelDescriptionsReply | undefined): ModelCatalogEntry[] {
  if (!reply || reply.release !== catalog.tornel_release_version || reply.generation !== catalog.generation) return catalog.models;
  const byKey = new Map(reply.models.map((entry) => [`${entry.id}\u0000${entry.provider_id ?? ''}`, entry]));
  return catalog.models.map((entry) => {
    const described = byKey.get(`${entry.id}\u0000${entry.provider_id ?? ''}`);
    if (!described?.description) return entry;
    return { ...entry, description: described.description, ...(described.description_language ? { description_language: described.description_language } : {}) };
  });
}

const HIDDEN_TIER_IDS: ReadonlySet<string> = new Set(['auto', 'auto:fast', 'auto:standard', 'auto:advanced']);
export const MODEL_TIERS = ['auto', 'fast', 'standard', 'pro'] as const;

export interface ModelIntelligenceOption {
  value: ModelIntelligence;
  label: string;
  description?: string;
  logo?: string;
  multiplier?: number;
  dynamic?: boolean;
  reasoning?: ModelReasoningCapability;
  defaultEffort?: string;
  entry?: ModelCatalogEntry;
}

export function modelIntelligenceOptions(translate: (key: string) => string, models: readonly ModelCatalogEntry[]): ModelIntelligenceOption[] {
  const options: ModelIntelligenceOption[] = MODEL_TIERS.map((tier) => ({
    value: tier,
    label: translate(`modelIntelligence.options.${tier}.label`),
    description: translate(`modelIntelligence.options.${tier}.description`),
  }));
  const seen = new Set<string>();
  for (const entry of models) {
    const key = `${entry.id}\u0000${entry.provider_id ?? ''}`;
    if (seen.has(key) || (!entry.provider_id && HIDDEN_TIER_IDS.has(entry.id))) continue;
    seen.add(key);
    const value = modelConfigToModelIntelligence({ model: entry.id, ...(entry.provider_id ? { provider_id: entry.provider_id } : {}) });
    const label = entry.provider_id ? `${entry.provider_name ?? entry.provider_id} / ${entry.name ?? entry.id}` : entry.id;
    const option: ModelIntelligenceOption = { value, label, entry };
    if (entry.logo) option.logo = entry.logo;
    if (entry.tornel_credit?.dynamic) option.dynamic = true;
    else if (entry.tornel_credit?.unified_multiplier !== undefined) option.multiplier = entry.tornel_credit.unified_multiplier;
    if (entry.reasoning) option.reasoning = entry.reasoning;
    const defaultEffort = entry.reasoning?.effort.default_level ?? entry.default_reasoning_effort;
    if (defaultEffort) option.defaultEffort = defaultEffort;
    if (entry.description) option.description = entry.description;
    options.push(option);
  }
  return options;
}

/** The chosen value as a config, carrying the reasoning only for a named model. */
export function modelSelectionWithReasoning(intelligence: ModelIntelligence, reasoning: ModelConfig['reasoning'], toConfig: (value: ModelIntelligence) => ModelConfig): ModelConfig {
  const config = toConfig(intelligence);
  return intelligence.startsWith('model:') && reasoning ? { ...config, reasoning } : config;
}

function entryOf(config: ModelConfig, models: readonly ModelCatalogEntry[]): ModelCatalogEntry | undefined {
  return models.find((entry) => entry.id === config.model && (!config.provider_id || entry.provider_id === config.provider_id));
}

/** A reasoning choice that the chosen model no longer supports. */
export function isReasoningSelectionInvalid(config: ModelConfig | undefined, models: readonly ModelCatalogEntry[]): boolean {
  const reasoning = config?.reasoning;
  if (!config || !reasoning || (reasoning.enabled === undefined && !reasoning.effort)) return false;
  const entry = entryOf(config, models);
  if (!entry) return false;
  const capability = entry.reasoning;
  if (!capability) return true;
  if (reasoning.effort && (capability.effort.status !== 'available' || !capability.effort.levels.includes(reasoning.effort))) return true;
  if (reasoning.enabled === false && (!capability.supports_disable || reasoning.effort)) return true;
  return reasoning.enabled === true && !capability.supports_enable;
}

/** A named model that a loaded catalogue no longer lists. */
export function isModelUnavailable(config: ModelConfig | undefined, catalog: ModelCatalog | undefined, loaded: boolean): boolean {
  if (!loaded || !catalog || !config?.model) return false;
  const intelligence = modelConfigToModelIntelligence(config);
  if (!intelligence.startsWith('model:')) return false;
  return entryOf(config, catalog.models) === undefined;
}

