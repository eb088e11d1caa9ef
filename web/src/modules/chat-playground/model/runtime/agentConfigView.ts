import type { AgentConfigEntry, AgentConfigSnapshot, ConfigDisplayValue, ToolApproval, ToolCallNode } from '../../../../chat';
import type { CardTranslate } from '../tool-calls/describeToolCall';

export const LABELLED_CONFIG_KEYS: readonly string[] = [
  'LOG_LEVEL', 'AGENT_WEB_SEARCH_DEFAULT_LIMIT', 'AGENT_WEB_SEARCH_MAX_LIMIT', 'AGENT_WEB_SEARCH_ENABLED', 'AGENT_IMAGE_GENERATION_ENABLED',
  'AGENT_CONTEXT_BUDGET_TOKENS', 'AGENT_HISTORY_COMPACTION_INPUT_THRESHOLD_RATIO', 'AGENT_LOCAL_TIMEZONE', 'AGENT_MAX_LLM_CALLS',
  'AGENT_MAX_LLM_MESSAGES', 'AGENT_MAX_RUN_TOKENS', 'AGENT_PROFILE_SYNC_DISABLE', 'AGENT_PROFILE_SYNC_INTERVAL',
  'AGENT_REASONING_DISPLAY_MODE', 'AGENT_SEND_EMAIL_ENABLED', 'AGENT_UPDATE_BASE_URL',
];

export function configKeyLabel(key: string, t: CardTranslate): string | undefined {
  return LABELLED_CONFIG_KEYS.includes(key) ? t(`localConfig.names.${key}`) : undefined;
}

/** The text of a configuration value; a secret is never shown, at most its fingerprint. */
export function configValueText(value: ConfigDisplayValue, t: CardTranslate): string {
  if (value.secret) return value.fingerprint ? t('localConfig.secretFingerprint', { fingerprint: value.fingerprint }) : t('localConfig.secret');
  return value.display || t('localConfig.empty');
}

/** Two entries to preview: pending ones first, then the log level and default search limit, then the rest. */
export function previewEntries(entries: readonly AgentConfigEntry[]): AgentConfigEntry[] {
  const rank = (entry: AgentConfigEntry) =>
    entry.pendingActivation ? 0 : entry.key === 'LOG_LEVEL' ? 1 : entry.key === 'AGENT_WEB_SEARCH_DEFAULT_LIMIT' ? 2 : 3;
  return entries
    .map((entry, index) => ({ entry, index }))
    .sort((a, b) => rank(a.entry) - rank(b.entry) || a.index - b.index)
    .slice(0, 2)
    .map(({ entry }) => entry);
}

export type ConfigUpdateState =
  | 'savedActivationFailed' | 'savedWaiting' | 'live' | 'saved' | 'notSaved' | 'failed' | 'unconfirmed' | 'confirm' | 'saving' | 'preparing';

type UpdateSnapshot = Extract<AgentConfigSnapshot, { kind: 'update' }>;

export function configUpdateState(snapshot: UpdateSnapshot, status: ToolCallNode['status'], approval: ToolApproval | undefined): ConfigUpdateState {
  const failed = status === 'failed' || snapshot.errorCode !== undefined || snapshot.errorMessage !== undefined;
  if (snapshot.status === 'applied') {
    if (failed) return 'savedActivationFailed';
    if (snapshot.restartRequired === true) return 'savedWaiting';
    if (snapshot.restartRequired === false && snapshot.changes.length === 1 && snapshot.changes[0]?.key === 'LOG_LEVEL') return 'live';
    return 'saved';
  }
  if (status === 'cancelled' || approval?.state === 'rejected' || approval?.state === 'expired' || approval?.state === 'canceled') return 'notSaved';
  if (failed) return 'failed';
  if (status === 'completed') return 'unconfirmed';
  if (approval?.state === 'pending') return 'confirm';
  if (approval?.state === 'approved' || approval?.state === 'approved_for_1h' || status === 'active') return 'saving';
  return 'preparing';
}

export type ConfigTone = 'default' | 'success' | 'warning' | 'danger';

export function configUpdateTone(state: ConfigUpdateState): ConfigTone {
  if (state === 'failed' || state === 'savedActivationFailed') return 'danger';
  if (state === 'live') return 'success';
  if (state === 'savedWaiting' || state === 'confirm' || state === 'unconfirmed' || state === 'saved') return 'warning';
  return 'default';
}
