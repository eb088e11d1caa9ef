import { isRecord, readBoolean, readRecord, readString, readTextList, type JsonRecord } from '../events/read';

export interface ConfigDisplayValue {
  display: string;
  secret: boolean;
  fingerprint?: string;
}

export type ConfigActivationMode = 'automatic_restart_when_idle' | 'immediate_when_changed_alone';

export interface AgentConfigEntry {
  key: string;
  active: ConfigDisplayValue;
  persisted: ConfigDisplayValue;
  source: string;
  pendingActivation: boolean;
  activationMode: ConfigActivationMode;
}

export interface AgentConfigChange {
  key: string;
  before: ConfigDisplayValue;
  after: ConfigDisplayValue;
}

export type AgentConfigSnapshot =
  | { kind: 'read'; entries: AgentConfigEntry[] }
  | {
      kind: 'update';
      changes: AgentConfigChange[];
      confirmable: boolean;
      status?: 'validated' | 'applied';
      actorId?: string;
      restartRequired?: boolean;
      warnings: string[];
      risks: string[];
      errorCode?: string;
      errorMessage?: string;
    };

const BASE_KEYS = [
  'LOG_LEVEL',
  'AGENT_WEB_SEARCH_DEFAULT_LIMIT',
  'AGENT_WEB_SEARCH_MAX_LIMIT',
  'AGENT_WEB_SEARCH_ENABLED',
  'AGENT_CONTEXT_BUDGET_TOKENS',
  'AGENT_HISTORY_COMPACTION_INPUT_THRESHOLD_RATIO',
  'AGENT_LOCAL_TIMEZONE',
  'AGENT_MAX_LLM_MESSAGES',
  'AGENT_PROFILE_SYNC_DISABLE',
  'AGENT_PROFILE_SYNC_INTERVAL',
  'AGENT_REASONING_DISPLAY_MODE',
  'AGENT_SEND_EMAIL_ENABLED',
  'AGENT_UPDATE_BASE_URL',
];
export const AGENT_CONFIG_BASE_KEYS: readonly string[] = BASE_KEYS;
export const AGENT_CONFIG_V1_EXTENDED_KEYS: readonly string[] = [...BASE_KEYS, 'AGENT_MAX_LLM_CALLS', 'AGENT_MAX_RUN_TOKENS'];
export const AGENT_CONFIG_V2_KEYS: readonly string[] = [...BASE_KEYS, 'AGENT_IMAGE_GENERATION_ENABLED'];

const MODES: ReadonlySet<string> = new Set(['automatic_restart_when_idle', 'immediate_when_changed_alone']);

export function parseConfigDisplayValue(value: unknown): ConfigDisplayValue | undefined {
  if (!isRecord(value) || typeof value.display !== 'string' || typeof value.secret !== 'boolean') return undefined;
  const fingerprint = typeof value.fingerprint === 'string' && /^[0-9a-f]{12}$/.test(value.fingerprint) ? value.fingerprint : undefined;
  if (value.secret) return { display: '', secret: true, ...(fingerprint ? { fingerprint } : {}) };
  return { display: value.display, secret: false };
}

function parseEntry(key: string, value: unknown): AgentConfigEntry | undefined {
  if (!isRecord(value)) return undefined;
  const active = parseConfigDisplayValue(value.active);
  const persisted = parseConfigDisplayValue(value.persisted);
  const pending = readBoolean(value.pending_activation);
  if (!active || !persisted || typeof value.source !== 'string' || pending === undefined) return undefined;
  if (typeof value.activation_mode !== 'string' || !MODES.has(value.activation_mode)) return undefined;
  return { key, active, persisted, source: value.source, pendingActivation: pending, activationMode: value.activation_mode as ConfigActivationMode };
}

function parseEntries(values: JsonRecord): AgentConfigEntry[] | undefined {
  const entries: AgentConfigEntry[] = [];
  for (const [key, value] of Object.entries(values)) {
    const entry = parseEntry(key, value);
    if (!entry) return undefined;
    entries.push(entry);
  }
  return entries;
}

function readSnapshotStrict(snapshot: JsonRecord | undefined): AgentConfigEntry[] | undefined {
  const values = readRecord(snapshot?.values);
  if (!snapshot || !values || typeof snapshot.file_hash !== 'string' || !/^[0-9a-f]{64}$/.test(snapshot.file_hash)) return undefined;
  const count = Object.keys(values).length;
  const keySet =
    snapshot.schema_version === 'agent-config-read@2'
      ? AGENT_CONFIG_V2_KEYS
      : snapshot.schema_version === 'agent-config-read@1'
        ? count === 15
          ? AGENT_CONFIG_V1_EXTENDED_KEYS
          : AGENT_CONFIG_BASE_KEYS
        : undefined;
  if (!keySet || count !== keySet.length) return undefined;
  const entries = parseEntries(values);
  if (!entries) return undefined;
  for (const entry of entries) {
    if (!keySet.includes(entry.key)) return undefined;
    if (entry.source !== 'file' && entry.source !== 'default') return undefined;
    const mode = entry.key === 'LOG_LEVEL' ? 'immediate_when_changed_alone' : 'automatic_restart_when_idle';
    if (entry.activationMode !== mode || entry.active.secret || entry.persisted.secret) return undefined;
  }
  return entries;
}

function readToolText(content: unknown): AgentConfigEntry[] {
  if (typeof content !== 'string') return [];
  try {
    const parsed: unknown = JSON.parse(content);
    if (!isRecord(parsed) || parsed.protocol_version !== 'v1' || parsed.ok !== true) return [];
    const values = readRecord(readRecord(parsed.snapshot)?.values);
    return (values && parseEntries(values)) ?? [];
  } catch {
    return [];
  }
}

export function readAgentConfigSnapshot(status: string, metadata: JsonRecord, content: unknown): AgentConfigSnapshot {
  if (status !== 'completed') return { kind: 'read', entries: [] };
  const strict = readSnapshotStrict(readRecord(metadata.config_read_snapshot));
  return { kind: 'read', entries: strict ?? readToolText(content) };
}

export function updateAgentConfigSnapshot(status: string, metadata: JsonRecord, content: unknown): AgentConfigSnapshot {
  const empty: AgentConfigSnapshot = { kind: 'update', changes: [], confirmable: false, warnings: [], risks: [] };
  if (metadata.operation_kind !== 'agent_config_update') return empty;
  const diff = readRecord(metadata.config_diff) ?? {};
  const changes: AgentConfigChange[] = [];
  for (const [key, value] of Object.entries(diff)) {
    const before = parseConfigDisplayValue(readRecord(value)?.before);
    const after = parseConfigDisplayValue(readRecord(value)?.after);
    if (before && after) changes.push({ key, before, after });
  }
  const configStatus = metadata.config_status === 'validated' || metadata.config_status === 'applied' ? metadata.config_status : undefined;
  const errorCode = readString(metadata.error_code);
  const errorMessage = readString(metadata.error_message) ?? (status === 'failed' && errorCode === undefined ? readString(content) : undefined);
  const restartRequired = readBoolean(metadata.restart_required);
  const actorId = readString(metadata.actor_id);
  const confirmable =
    configStatus === 'validated' &&
    status === 'waiting_approval' &&
    restartRequired !== undefined &&
    changes.length > 0 &&
    changes.length === Object.keys(diff).length &&
    errorCode === undefined &&
    errorMessage === undefined;
  return {
    kind: 'update',
    changes,
    confirmable,
    ...(configStatus ? { status: configStatus } : {}),
    ...(actorId !== undefined ? { actorId } : {}),
    ...(restartRequired !== undefined ? { restartRequired } : {}),
    warnings: readTextList(metadata.warnings),
    risks: readTextList(metadata.risk_codes),
    ...(errorCode !== undefined ? { errorCode } : {}),
    ...(errorMessage !== undefined ? { errorMessage } : {}),
  };
}

export function mergeAgentConfigSnapshots(
  existing: AgentConfigSnapshot | undefined,
  incoming: AgentConfigSnapshot | undefined,
): AgentConfigSnapshot | undefined {
  if (!existing) return incoming;
  if (!incoming) return existing;
  if (existing.kind !== 'update' || incoming.kind !== 'update') {
    return incoming.kind === 'read' && incoming.entries.length === 0 ? existing : incoming;
  }
  if (incoming.status !== 'applied' && (existing.status === 'applied' || existing.errorCode !== undefined || existing.errorMessage !== undefined)) {
    return existing;
  }
  return {
    ...existing,
    ...incoming,
    status: incoming.status ?? existing.status,
    actorId: incoming.actorId ?? existing.actorId,
    restartRequired: incoming.restartRequired ?? existing.restartRequired,
    changes: incoming.changes.length > 0 ? incoming.changes : existing.changes,
    warnings: incoming.warnings.length > 0 ? incoming.warnings : existing.warnings,
    risks: incoming.risks.length > 0 ? incoming.risks : existing.risks,
  };
}
