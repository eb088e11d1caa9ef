// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

import { readResourceInstallation, type ResourceInstallation } from '../../model/bindings/resourceInstallation';
import { useResourceConvergence } from './useResourceConvergence';

const report = (fields: Record<string, unknown>) =>
  readResourceInstallation(
    { skill_uuid: 's1', desired_revision: 'r', installed_revision: 'r', serving_revision: 'r', install_status: 'installed', reconcile_status: 'active', report_state: 'current', runtime_health: 'healthy', attempt_uuid: 'a2', ...fields },
    'skill',
  )!;

function setUp() {
  const callbacks = { onConverged: vi.fn(), onFailed: vi.fn(), onPaused: vi.fn(), onUpgradeRequired: vi.fn() };
  const hook = renderHook((props: { installations: ReadonlyMap<string, ResourceInstallation> }) => useResourceConvergence({ agentUuid: 'agt', installationsByResourceUuid: props.installations, ...callbacks }), {
    initialProps: { installations: new Map() },
  });
  const show = (installation: ResourceInstallation) => hook.rerender({ installations: new Map([['s1', installation]]) });
  const fired = () => Object.entries(callbacks).filter(([, fn]) => fn.mock.calls.length > 0).map(([name, fn]) => [name, fn.mock.calls.length]);
  return { ...hook, show, fired };
}

describe('useResourceConvergence', () => {
  it.each([
    ['healthy after enabling', true, {}, [['onConverged', 1]]],
    ['removed after disabling', false, { desired_state: 'disabled', reconcile_status: 'removed' }, [['onConverged', 1]]],
    ['failed', true, { install_status: 'failed' }, [['onFailed', 1]]],
    ['paused by agent config', true, { report_state: 'disabled_by_agent_config' }, [['onPaused', 1]]],
    ['paused by a pending upgrade', true, { report_state: 'upgrade_pending' }, [['onUpgradeRequired', 1]]],
    ['still pending', true, { report_state: 'stale' }, []],
    ['the other direction', true, { desired_state: 'disabled', reconcile_status: 'removed' }, []],
    ['the attempt before the change', true, { attempt_uuid: 'a1' }, []],
  ])('%s', (_name, enabled, fields, expected) => {
    const { result, show, fired } = setUp();
    act(() => result.current.begin('s1', enabled, 'a1'));
    show(report(fields));
    expect(fired()).toEqual(expected);
  });

  it('reports once, and nothing after a cancel', () => {
    const { result, show, fired } = setUp();
    act(() => result.current.begin('s1', true, null));
    show(report({}));
    show(report({ attempt_uuid: 'a3' }));
    expect(fired()).toEqual([['onConverged', 1]]);
    act(() => {
      result.current.begin('s1', true, 'a3');
      result.current.cancel('s1');
    });
    show(report({ attempt_uuid: 'a4' }));
    expect(fired()).toEqual([['onConverged', 1]]);
  });
});
