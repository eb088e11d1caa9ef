import { describe, expect, it } from 'vitest';

import { HttpError } from '../../../../http';
import {
  acceptsSaveReply,
  autoUpdateShownValue,
  autoUpdateStatusKey,
  isAutoUpdateApplied,
  isTransientFailure,
  nextAutoUpdateDelay,
  parseAgentAutoUpdate,
  shouldPollAutoUpdate,
  type AgentAutoUpdate,
} from './agentAutoUpdate';

const config = (patch: Partial<AgentAutoUpdate> = {}): AgentAutoUpdate => ({
  enabled: true, revision: 3, state: 'applied', applied_enabled: true, applied_revision: 3, error_code: null, ...patch,
});

function httpError(kind: HttpError['kind'], status: number | null): HttpError {
  return new HttpError({
    message: 'x', kind, status, statusText: null, code: null, errorCode: null, backendMessage: null, traceId: null,
    retryAfterSeconds: null, translationKey: null, data: null, method: 'GET', url: '/x', notify: false,
  });
}

describe('automatic upgrade records', () => {
  it.each([
    [{ enabled: true, revision: 1.5, state: 'applied' }],
    [{ enabled: 'yes', revision: 1, state: 'applied' }],
    [{ enabled: null, revision: 1, state: 3 }],
    [null],
  ])('refuses %j', (reply) => {
    expect(() => parseAgentAutoUpdate(reply)).toThrow('Invalid automatic update configuration');
  });

  it.each([
    [config(), true],
    [config({ enabled: null }), true],
    [config({ applied_revision: 2 }), false],
    [config({ enabled: false }), false],
    [config({ applied_enabled: null }), false],
    [config({ state: 'applying' }), false],
  ])('applied: %j → %s', (value, applied) => {
    expect(isAutoUpdateApplied(value)).toBe(applied);
  });

  it('a reply echoing the other value is a save error', () => {
    expect(acceptsSaveReply(config({ enabled: false }), true)).toBe(false);
    expect(acceptsSaveReply(config({ revision: 0 }), true)).toBe(false);
    expect(acceptsSaveReply(config(), true)).toBe(true);
  });
});

describe('status line', () => {
  const base = { error: null, saving: false, container: false } as const;
  it.each([
    [{ ...base, error: 'save' as const, config: config() }, 'saveFailed'],
    [{ ...base, error: 'load' as const, config: null }, 'loadFailed'],
    [{ ...base, saving: true, config: config() }, 'saving'],
    [{ ...base, config: null }, 'loading'],
    [{ ...base, container: true, config: config({ enabled: null }) }, 'containerDefault'],
    [{ ...base, container: true, config: config({ state: 'failed' }) }, 'containerSaved'],
    [{ ...base, config: config({ enabled: false, applied_enabled: false }) }, 'disabled'],
    [{ ...base, config: config({ enabled: null, applied_enabled: false, state: 'offline_pending' }) }, 'lastReported'],
    [{ ...base, config: config({ enabled: null, applied_enabled: null, state: 'pending' }) }, 'unknown'],
    [{ ...base, config: config({ state: 'failed', error_code: 'auto_update_busy' }) }, 'failed'],
    [{ ...base, config: config({ state: 'applying', error_code: 'auto_update_busy' }) }, 'busy'],
    [{ ...base, config: config({ state: 'offline_pending' }) }, 'offline'],
    [{ ...base, config: config({ state: 'unsupported' }) }, 'unsupported'],
    [{ ...base, config: config({ state: 'applying' }) }, 'pending'],
  ])('%j → %s', (input, key) => {
    expect(autoUpdateStatusKey(input)).toBe(key);
  });

  it('a host with no choice shows what the runtime reported; a container shows nothing', () => {
    expect(autoUpdateShownValue(config({ enabled: null, applied_enabled: false }), false)).toBe(false);
    expect(autoUpdateShownValue(config({ enabled: null, applied_enabled: false }), true)).toBeNull();
  });
});

describe('refresh schedule', () => {
  it.each([
    [httpError('network', null), true],
    [httpError('timeout', null), true],
    [httpError('http', 429), true],
    [httpError('http', 503), true],
    [httpError('http', 0), true],
    [httpError('permission', 403), false],
    [httpError('business', 200), false],
    [new TypeError('Failed to fetch'), true],
    [new Error('Invalid automatic update configuration'), false],
  ])('%s transient: %s', (error, transient) => {
    expect(isTransientFailure(error)).toBe(transient);
  });

  it('waits 2 s while applying, and 10, 20, 40, 60, 60 s while offline', () => {
    expect(nextAutoUpdateDelay(config({ state: 'applying' }), false, 2000)).toBe(2000);
    const delays: number[] = [];
    let previous: number | null = null;
    for (let i = 0; i < 5; i += 1) delays.push((previous = nextAutoUpdateDelay(config({ state: 'offline_pending' }), false, previous)));
    expect(delays).toEqual([10_000, 20_000, 40_000, 60_000, 60_000]);
  });

  it.each([
    [{ config: config({ state: 'applying' }), hasError: false, inFlight: false, refreshFailed: false, poll: true }, true],
    [{ config: config({ state: 'applying' }), hasError: false, inFlight: false, refreshFailed: false, poll: false }, false],
    [{ config: config({ state: 'applying' }), hasError: false, inFlight: true, refreshFailed: false, poll: true }, false],
    [{ config: config(), hasError: false, inFlight: false, refreshFailed: false, poll: true }, false],
    [{ config: config(), hasError: false, inFlight: false, refreshFailed: true, poll: false }, true],
    [{ config: config({ state: 'failed' }), hasError: true, inFlight: false, refreshFailed: true, poll: true }, false],
  ])('polls %j: %s', (input, expected) => {
    expect(shouldPollAutoUpdate(input)).toBe(expected);
  });
});
