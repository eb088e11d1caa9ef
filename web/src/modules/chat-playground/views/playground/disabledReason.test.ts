import { describe, expect, it } from 'vitest';

import { composerDisabledReasonKey, type DisabledReasonInput } from './disabledReason';

const ready: DisabledReasonInput = { detailLoading: false, detailFailed: false, model: { failed: false, ready: true, saving: false, reasoningInvalid: false } };
const agent = (status: string) => ({ id: 'agent:a', type: 'skill' as const, name: 'A', title: 'A', mentionKey: 'a', status });

describe('composer disabled reason, first that holds', () => {
  it.each([
    { name: 'nothing holds', input: ready, key: undefined },
    { name: 'detail failed beats loading', input: { ...ready, detailFailed: true, detailLoading: true }, key: 'composerSessionLoadFailedDisabledReason' },
    { name: 'detail loading beats an offline agent', input: { ...ready, detailLoading: true, agent: agent('offline') }, key: 'composerSessionLoadingDisabledReason' },
    { name: 'suspended agent', input: { ...ready, agent: agent(' SUSPEND ') }, key: 'composerAgentSuspendedDisabledReason' },
    { name: 'offline agent beats the model', input: { ...ready, agent: agent('offline'), model: { ...ready.model, failed: true } }, key: 'composerAgentOfflineDisabledReason' },
    { name: 'deleted agent', input: { ...ready, agent: agent('deleted') }, key: 'composerAgentUnavailableDisabledReason' },
    { name: 'model failed', input: { ...ready, model: { ...ready.model, failed: true } }, key: 'modelConfiguration.loadFailed' },
    { name: 'model saving', input: { ...ready, model: { ...ready.model, saving: true } }, key: 'modelConfiguration.loading' },
    { name: 'an offline agent whose messages may queue', input: { ...ready, agent: agent('offline'), queuesWhileUnavailable: true }, key: undefined },
    { name: 'queuing still needs the model', input: { ...ready, agent: agent('offline'), queuesWhileUnavailable: true, model: { ...ready.model, failed: true } }, key: 'modelConfiguration.loadFailed' },
    { name: 'a reconnected agent being checked', input: { ...ready, waitingForAgent: true }, key: 'messageList.agentUpgrade.connectionReady' },
    { name: 'reasoning no longer supported', input: { ...ready, model: { ...ready.model, reasoningInvalid: true } }, key: 'modelConfiguration.reselect' },
  ])('$name', ({ input, key }) => {
    expect(composerDisabledReasonKey(input)).toBe(key);
  });
});
