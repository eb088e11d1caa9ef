import { describe, expect, it } from 'vitest';

import type { AgentConfigSnapshot, AgentRuntimeResult } from '../../../../chat';
import type { CardTranslate } from '../tool-calls/describeToolCall';
import { configUpdateState, configUpdateTone, previewEntries } from './agentConfigView';
import { cutValue, runtimeErrorView } from './runtimeErrorRows';
import { readAgentRuntimeResult } from './runtimeResultSchema';
import { creditLimitOf, runtimeResultSeverity, runtimeResultTexts } from './runtimeResultView';

const t: CardTranslate = (key, options) => (options ? `${key}${JSON.stringify(options)}` : key);
const result = (partial: Partial<AgentRuntimeResult>): AgentRuntimeResult => ({ contract_version: 'agent_runtime_result.v1', message_uuid: 'm', data: {}, ...partial });

describe('runtime result', () => {
  it('a repeated tool action without severity is a warning titled by its reason', () => {
    const value = result({ stop_reason: 'tool_same_action_limit', title: 'own title' });
    expect(runtimeResultSeverity(value)).toBe('warning');
    expect(runtimeResultTexts(value, t, 'Keph AI').title).toBe('runtimeResultStopReasonToolSameActionLimit{"aiBrandName":"Keph AI"}');
  });
  it.each([
    [result({ data: { error: { message: 'Total credit-limit REACHED!' } } }), 'total'],
    [result({ stop_reason: 'DAILY_CREDIT_LIMIT_REACHED', summary: 'total credit' }), 'daily'],
    [result({ data: { code: 'daily.credit.limit.reached', error: 'total_credit_limit_reached' } }), 'total'],
    [result({ title: 'credit limit' }), undefined],
  ])('credit limit %#', (value, limit) => {
    expect(creditLimitOf(value)).toBe(limit);
  });
  it('titles an unknown reason by its words and shows no title without a reason', () => {
    expect(runtimeResultTexts(result({ stop_reason: 'odd_new_reason', summary: 'S' }), t, 'X')).toEqual({ title: 'odd new reason', summary: 'S' });
    expect(runtimeResultTexts(result({ title: 'T' }), t, 'X')).toEqual({});
    expect(runtimeResultSeverity(result({}))).toBe('info');
  });
  it.each([
    [{ contract_version: 'agent_runtime_result.v2', message_uuid: 'm', data: {} }, true],
    [{ contract_version: 'agent_runtime_result.v3', message_uuid: 'm', data: {} }, false],
    [{ contract_version: 'agent_runtime_result.v1', message_uuid: 'm', data: [] }, false],
    [{ contract_version: 'agent_runtime_result.v1', message_uuid: 'm', data: {}, can_continue: 'yes' }, false],
    [{ contract_version: 'agent_runtime_result.v1', message_uuid: 'm', data: {}, severity: 'fatal' }, false],
  ])('payload %#', (value, valid) => {
    expect(readAgentRuntimeResult(value) !== undefined).toBe(valid);
  });
});

describe('runtime error details', () => {
  it('hides both messages when either may carry a credential', () => {
    const view = runtimeErrorView({ message: 'request failed: Authorization: Bearer abc.def', provider_message: 'upstream said no', kind: 'auth' }, t);
    expect(view?.rows.map((row) => [row.key, row.value])).toEqual([
      ['kind', 'auth'],
      ['message', 'runtimeError.hiddenSensitiveText'],
    ]);
  });
  it('cuts long values, keeps rows in order and checks their types', () => {
    const view = runtimeErrorView(
      { provider_message: 'x'.repeat(10_000), provider_status: 429, retryable: false, retry_after_ms: 1500, consecutive_rate_limits: -1, trace_id: ' abc ' },
      t,
    );
    expect(view?.traceId).toBe('abc');
    expect(view?.rows.map((row) => row.key)).toEqual(['httpStatus', 'providerMessage', 'retryable', 'retryAfter']);
    expect(view?.rows[1]).toMatchObject({ truncated: true });
    expect(view?.rows[1]?.value).toHaveLength(8192);
  });
  it.each([
    [[], undefined],
    ['boom', undefined],
    [{ provider_status: 99, trace_id: 'a\u0007b' }, undefined],
    [{ trace_id: 'x'.repeat(513) }, undefined],
  ])('shows nothing for %#', (error, view) => {
    expect(runtimeErrorView(error, t)).toBe(view);
  });
  it('never ends a cut value with half a surrogate pair', () => {
    const cut = cutValue(`${'a'.repeat(8191)}😀tail`);
    expect(cut.value).toBe('a'.repeat(8191));
    expect(cut.truncated).toBe(true);
  });
});

describe('agent configuration card', () => {
  const update = (partial: Partial<Extract<AgentConfigSnapshot, { kind: 'update' }>>): Extract<AgentConfigSnapshot, { kind: 'update' }> => ({
    kind: 'update',
    changes: [{ key: 'LOG_LEVEL', before: { display: 'info', secret: false }, after: { display: 'debug', secret: false } }],
    confirmable: true,
    warnings: [],
    risks: [],
    ...partial,
  });
  it.each([
    [update({ status: 'applied', restartRequired: false }), 'completed', undefined, 'live', 'success'],
    [update({ status: 'applied', restartRequired: true }), 'completed', undefined, 'savedWaiting', 'warning'],
    [update({ status: 'applied', errorCode: 'x' }), 'completed', undefined, 'savedActivationFailed', 'danger'],
    [update({ status: 'applied' }), 'completed', undefined, 'saved', 'warning'],
    [update({}), 'cancelled', undefined, 'notSaved', 'default'],
    [update({}), 'pending', { state: 'rejected' as const }, 'notSaved', 'default'],
    [update({ errorMessage: 'bad' }), 'completed', undefined, 'failed', 'danger'],
    [update({}), 'completed', undefined, 'unconfirmed', 'warning'],
    [update({}), 'pending', { state: 'pending' as const }, 'confirm', 'warning'],
    [update({}), 'pending', { state: 'approved' as const }, 'saving', 'default'],
    [update({}), 'pending', undefined, 'preparing', 'default'],
  ] as const)('%#', (snapshot, status, approval, state, tone) => {
    const value = configUpdateState(snapshot, status, approval);
    expect(value).toBe(state);
    expect(configUpdateTone(value)).toBe(tone);
  });
  it('previews pending entries first, then the log level and search limit', () => {
    const entry = (key: string, pendingActivation = false) => ({
      key,
      active: { display: '1', secret: false },
      persisted: { display: '1', secret: false },
      source: 'file',
      pendingActivation,
      activationMode: 'automatic_restart_when_idle' as const,
    });
    const entries = [entry('A'), entry('AGENT_WEB_SEARCH_DEFAULT_LIMIT'), entry('LOG_LEVEL'), entry('B', true)];
    expect(previewEntries(entries).map((e) => e.key)).toEqual(['B', 'LOG_LEVEL']);
  });
});
