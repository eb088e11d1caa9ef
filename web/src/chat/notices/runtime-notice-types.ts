export type LlmRetryReason = 'llm_timeout' | 'llm_rate_limited' | 'llm_network_error' | 'llm_upstream_error' | 'llm_call_failed' | 'unknown';

export interface LlmRetryHistoryEntry {
  eventUuid: string;
  replyRunId: string;
  createdAt: string;
  sequence?: number;
  reason: LlmRetryReason;
  retryAttempt: number;
  maxRetries: number;
  state: 'retrying' | 'recovered';
}

export type RuntimeNotice = (
  | { kind: 'config_activation'; state: 'restarting' | 'applied' | 'not_applied'; keys: string[]; restarted: boolean }
  | { kind: 'agent_upgrade'; state: 'updating' | 'succeeded' | 'failed'; attemptId: string; targetVersion: string; recovery?: 'restored' | 'failed' | 'not_needed' }
  | { kind: 'agent_ready'; connectionId: string }
  | { kind: 'history_compaction'; reason?: string; state: 'running' | 'completed' }
  | {
      kind: 'llm_retry';
      eventUuid: string;
      replyRunId: string;
      sequence?: number;
      retryAttempt: number;
      maxRetries: number;
      reason: LlmRetryReason;
      state: 'retrying' | 'recovered';
      dismissed?: boolean;
    }
) & {
  /** Display deadline on the monotonic clock; not copied when the notice is serialised or spread. */
  expiresAtMs?: number;
};
