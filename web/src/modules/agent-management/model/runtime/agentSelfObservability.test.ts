import { describe, expect, it } from 'vitest';

import { AgentSelfObservabilityRateLimitError, acceptsLoadedRecord, parseSelfObservability, selfObservabilityStatus } from './agentSelfObservability';

describe('self-observability', () => {
  it('reads the record under self_observability, the outer time as fallback, unknown states as offline_pending', () => {
    expect(parseSelfObservability({ updated_at: 't0', self_observability: { enabled: 'true', revision: 4, state: 'warming', error_code: ' x ' } })).toEqual({
      enabled: false, revision: 4, appliedEnabled: null, appliedRevision: null, state: 'offline_pending', errorCode: 'x', updatedAt: 't0',
    });
    expect(parseSelfObservability(null).revision).toBe(0);
  });

  it('never goes back to an older revision', () => {
    const record = parseSelfObservability({ self_observability: { revision: 5, state: 'applied' } });
    expect(acceptsLoadedRecord(record, { ...record, revision: 4 })).toBe(false);
    expect(acceptsLoadedRecord(record, { ...record, revision: 5 })).toBe(true);
  });

  it.each([
    [undefined, 5],
    [2.1, 3],
    [0, 1],
  ])('rate limit with retry-after %s waits %d s', (seconds, expected) => {
    expect(new AgentSelfObservabilityRateLimitError(seconds).retryAfterSeconds).toBe(expected);
  });

  const base = { initialLoading: false, cooldownSeconds: 0, hasLoadError: false, hasRefreshError: false, compact: false };
  const record = (patch: object) => ({ ...parseSelfObservability({ self_observability: { state: 'applied' } }), ...patch });
  it.each([
    [{ ...base, initialLoading: true, record: null }, 'loading'],
    [{ ...base, cooldownSeconds: 3, record: record({}) }, 'cooldown'],
    [{ ...base, record: null }, 'loadFailed'],
    [{ ...base, hasRefreshError: true, record: record({}) }, 'refreshFailed'],
    [{ ...base, record: record({ state: 'applying', enabled: true }) }, 'turningOn'],
    [{ ...base, record: record({ state: 'failed', errorCode: 'otel_drain_timeout' }) }, 'failedCodes.otel_drain_timeout'],
    [{ ...base, record: record({ state: 'failed', errorCode: 'other' }) }, 'failed'],
    [{ ...base, compact: true, record: record({ enabled: true }) }, 'enabledCompact'],
    [{ ...base, record: record({ enabled: false }) }, 'disabled'],
  ])('status %j → %s', (input, key) => {
    expect(selfObservabilityStatus(input).key).toBe(key);
  });
});
