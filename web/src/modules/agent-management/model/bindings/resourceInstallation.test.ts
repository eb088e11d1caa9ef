import { describe, expect, it } from 'vitest';

import { readInstallationList, readReplyInstallation, readResourceInstallation } from './resourceInstallation';

describe('readResourceInstallation', () => {
  it.each([
    ['resource_uuid stands in for the typed id', { resource_uuid: ' r1 ' }, 'skill', { resourceUuid: 'r1', desiredState: 'enabled', bindingStatus: 'enabled' }],
    ['a disabled binding makes the desired state disabled', { skill_uuid: 's1', binding_status: 'disabled' }, 'skill', { desiredState: 'disabled', bindingStatus: 'disabled' }],
    ['the binding falls back to the desired state', { mcp_uuid: 'm1', desired_state: 'disabled' }, 'mcp', { bindingStatus: 'disabled' }],
    ['unknown enumerations read as unknown', { skill_uuid: 's1', install_status: 'exploded', report_state: 3, runtime_health: 'ok' }, 'skill', { installStatus: 'unknown', reportState: 'unknown', runtimeHealth: 'unknown' }],
    ['attempt count floored, never negative', { skill_uuid: 's1', attempt_count: -2.5 }, 'skill', { attemptCount: 0 }],
    ['attempt count floored', { skill_uuid: 's1', attempt_count: 3.9 }, 'skill', { attemptCount: 3 }],
    ['texts trimmed, blanks absent', { skill_uuid: 's1', error_code: '  ', safe_message: ' boom ' }, 'skill', { errorCode: null, safeMessage: 'boom' }],
    ['skills carry no components', { skill_uuid: 's1', components: [{ component_id: 'c' }] }, 'skill', { components: [] }],
  ])('%s', (_name, raw, type, expected) => {
    expect(readResourceInstallation(raw, type as 'skill' | 'mcp')).toMatchObject(expected);
  });

  it('reads components, dropping ones without id and tools without name', () => {
    const installation = readResourceInstallation(
      {
        mcp_uuid: 'm1',
        components: [
          { component_id: 'm1::a', tool_count: 2.7, tools: [{ name: 'x', description: 'does x' }, { description: 'nameless' }, 'junk'] },
          { transport: 'stdio' },
          null,
        ],
      },
      'mcp',
    );
    expect(installation?.components).toEqual([
      { componentId: 'm1::a', errorCode: null, installStatus: 'unknown', runtimeHealth: 'unknown', safeMessage: null, toolCount: 2, tools: [{ name: 'x', description: 'does x' }], transport: 'unknown' },
    ]);
  });

  it.each([[null], ['text'], [{}], [{ skill_uuid: '   ' }], [[1, 2]]])('drops %j', (raw) => {
    expect(readResourceInstallation(raw, 'skill')).toBeNull();
  });
});

describe('readInstallationList', () => {
  it.each([
    ['the typed list', { skills: [{ skill_uuid: 'a' }], items: [{ skill_uuid: 'b' }] }, 'skill', ['a']],
    ['items when the typed list is absent', { items: [{ mcp_uuid: 'b' }, { nope: 1 }] }, 'mcp', ['b']],
    ['a bare array', [{ resource_uuid: 'c' }], 'mcp', ['c']],
    ['anything else is empty', { skills: 'x' }, 'skill', []],
  ])('%s', (_name, reply, type, ids) => {
    expect(readInstallationList(reply, type as 'skill' | 'mcp').map((entry) => entry.resourceUuid)).toEqual(ids);
  });
});

describe('readReplyInstallation', () => {
  it('reads a switch reply only from its installation field', () => {
    expect(readReplyInstallation({ agent_uuid: 'a', skill_uuid: 's1', binding_status: 'enabled' }, 'skill')).toBeNull();
    expect(readReplyInstallation({ skill_uuid: 's1', installation: { skill_uuid: 's1', attempt_uuid: 'x' } }, 'skill')?.attemptUuid).toBe('x');
  });

  it('reads a retry reply bare or wrapped', () => {
    expect(readReplyInstallation({ mcp_uuid: 'm1', attempt_uuid: 'x' }, 'mcp', true)?.attemptUuid).toBe('x');
    expect(readReplyInstallation({ installation: { mcp_uuid: 'm1', attempt_uuid: 'y' } }, 'mcp', true)?.attemptUuid).toBe('y');
  });
});
