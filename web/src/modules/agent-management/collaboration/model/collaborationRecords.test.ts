import { describe, expect, it } from 'vitest';

import {
  isDuplicateCaller,
  patchTrustLocally,
  readAgentA2AExport,
  readAgentA2ATrusts,
  readReachableAgents,
  readSavedTrustUuid,
  trustIdentifier,
  type AgentA2ATrust,
} from './collaborationRecords';

const UUID = '3f2a9c1e-8d7b-4c6a-9e5f-1a2b3c4d5e6f';
const known: AgentA2ATrust = {
  approvalMode: 'default',
  enabled: true,
  guardPrompt: 'Only read tickets',
  sourceAgentUuid: UUID,
  sourceCanonicalName: 'ticket-reader_q1w2e3',
  sourceDisplayName: 'Ticket Reader',
  sourceWorkspaceName: 'Support',
};

describe('card', () => {
  it.each([
    [{ canonical_name: ' ops_k3v9xq ', canonical_name_suffix: '_k3v9xq', description: ' hi ', enabled: true }, undefined, { canonicalName: 'ops_k3v9xq', canonicalNameSuffix: '_k3v9xq', description: 'hi', enabled: true }],
    [{ enabled: 'true', canonical_name: 7 }, undefined, { canonicalName: '', canonicalNameSuffix: '', description: '', enabled: false }],
    ['not a record', undefined, { canonicalName: '', canonicalNameSuffix: '', description: '', enabled: false }],
    [{}, { canonicalName: 'ops_k3v9xq', description: 'sent', enabled: true }, { canonicalName: 'ops_k3v9xq', canonicalNameSuffix: '', description: 'sent', enabled: true }],
  ])('reads %j', (reply, sent, expected) => {
    expect(readAgentA2AExport(reply, sent)).toEqual(expected);
  });
});

describe('trusts', () => {
  it('reads the client form and drops entries without a uuid', () => {
    const trusts = readAgentA2ATrusts({
      trusts: [
        { source_agent_uuid: UUID, approval_mode: 'trusted_full', guard_prompt: ' scope ', enabled: false, source_display_name: '  ' },
        { source_agent_uuid: 'x', approval_mode: 'full_access', source_canonical_name: ' caller_a1b2c3 ', source_workspace_name: 'Ops' },
        { source_agent_uuid: '' },
        null,
      ],
    });
    expect(trusts).toEqual([
      { approvalMode: 'trusted_full', enabled: false, guardPrompt: 'scope', sourceAgentUuid: UUID, sourceDisplayName: UUID },
      { approvalMode: 'default', enabled: true, guardPrompt: '', sourceAgentUuid: 'x', sourceCanonicalName: 'caller_a1b2c3', sourceDisplayName: 'x', sourceWorkspaceName: 'Ops' },
    ]);
  });

  it.each([{ trusts: 'x' }, null, [], { trusts: [{ source_agent_uuid: 3 }] }, { trusts: [{ source_agent_uuid: '..' }, { source_agent_uuid: ' . ' }] }])('reads %j as no trusts', (reply) => {
    expect(readAgentA2ATrusts(reply)).toEqual([]);
  });

  it.each([
    [known, 'ticket-reader_q1w2e3'],
    [{ ...known, sourceCanonicalName: undefined, sourceAgentUuid: 'ops-bot_k3v9xq' }, 'ops-bot_k3v9xq'],
    [{ ...known, sourceCanonicalName: undefined }, null],
  ] as const)('identifies %j as %j', (trust, expected) => {
    const { sourceCanonicalName, ...rest } = trust;
    expect(trustIdentifier(sourceCanonicalName ? { ...rest, sourceCanonicalName } : rest)).toBe(expected);
  });

  it.each([
    [UUID, true],
    [' ticket-reader_q1w2e3 ', true],
    ['other_a1b2c3', false],
    ['', false],
  ])('a caller %j is a duplicate: %s', (typed, duplicate) => {
    expect(isDuplicateCaller([known], typed)).toBe(duplicate);
  });

  it('reads the saved uuid only when there is one', () => {
    expect(readSavedTrustUuid({ trust: { source_agent_uuid: ` ${UUID} ` } })).toBe(UUID);
    expect(readSavedTrustUuid({ trust: {} })).toBeNull();
    expect(readSavedTrustUuid('x')).toBeNull();
    expect(readSavedTrustUuid({ trust: { source_agent_uuid: '..' } })).toBeNull();
  });
});

describe('local patch after a failed re-read', () => {
  it('replaces the trust of the same uuid and keeps its known names', () => {
    const next = patchTrustLocally([known], { typed: UUID, uuid: UUID, approvalMode: 'trusted_full', enabled: true, guardPrompt: 'all' });
    expect(next).toEqual([{ ...known, approvalMode: 'trusted_full', guardPrompt: 'all' }]);
  });

  it('puts a new caller first, keeping a typed identifier as its name', () => {
    const next = patchTrustLocally([known], { typed: 'new-caller_z9y8x7', uuid: 'uuid-2', approvalMode: 'default', enabled: true, guardPrompt: '' });
    expect(next[0]).toEqual({ approvalMode: 'default', enabled: true, guardPrompt: '', sourceAgentUuid: 'uuid-2', sourceCanonicalName: 'new-caller_z9y8x7', sourceDisplayName: 'uuid-2' });
    expect(next[1]).toBe(known);
  });

  it('gives a caller typed as a plain uuid no name', () => {
    const next = patchTrustLocally([], { typed: 'uuid-3', uuid: 'uuid-3', approvalMode: 'default', enabled: true, guardPrompt: '' });
    expect(next[0]?.sourceCanonicalName).toBeUndefined();
  });
});

describe('reachable agents', () => {
  it('reads display names, online state and drops entries without a target', () => {
    expect(readReachableAgents({ reachable_agents: [{ target: 'ops_k3v9xq', online: 'yes' }, { target: 'db_q1w2e3', display_name: 'DB', online: true, description: ' d ', workspace_name: 'Data' }, { display_name: 'none' }] })).toEqual([
      { target: 'ops_k3v9xq', displayName: 'ops_k3v9xq', description: '', online: false, workspaceName: '' },
      { target: 'db_q1w2e3', displayName: 'DB', description: 'd', online: true, workspaceName: 'Data' },
    ]);
  });
});
