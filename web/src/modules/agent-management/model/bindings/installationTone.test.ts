import { describe, expect, it } from 'vitest';

import { effectiveBindingEnabled, installationErrorKey, installationTone, showRuntimeTools, switchAction, toolsAvailable } from './installationTone';
import { readResourceInstallation, type ResourceInstallation } from './resourceInstallation';

const HEALTHY = {
  mcp_uuid: 'm1',
  desired_state: 'enabled',
  binding_status: 'enabled',
  desired_revision: 'r2',
  installed_revision: 'r2',
  serving_revision: 'r2',
  install_status: 'installed',
  reconcile_status: 'active',
  report_state: 'current',
  runtime_health: 'healthy',
  attempt_uuid: 'a1',
  components: [{ component_id: 'm1::main', tools: [{ name: 'search' }] }],
};

function mcp(overrides: Record<string, unknown> = {}): ResourceInstallation {
  const installation = readResourceInstallation({ ...HEALTHY, ...overrides }, 'mcp');
  if (!installation) throw new Error('fixture must read');
  return installation;
}

describe('installationTone', () => {
  it.each([
    ['healthy when every report agrees', {}, 'healthy', false],
    ['paused by agent config before anything else', { report_state: 'disabled_by_agent_config', install_status: 'failed' }, 'paused', false],
    ['paused by a pending upgrade', { report_state: 'upgrade_pending' }, 'paused', false],
    ['disabling: install failed', { desired_state: 'disabled', install_status: 'failed' }, 'failed', false],
    ['disabling: remove failed', { binding_status: 'disabled', desired_state: undefined, reconcile_status: 'remove_failed' }, 'failed', false],
    ['disabling: removed', { desired_state: 'disabled', reconcile_status: 'removed' }, 'disabled', false],
    ['disabling: still removing', { desired_state: 'disabled', reconcile_status: 'removing' }, 'installing', true],
    ['revision mismatch fails even while stale', { install_status: 'failed', error_code: 'mcp_revision_mismatch', report_state: 'stale' }, 'failed', false],
    ['stale report waits', { report_state: 'stale', install_status: 'failed' }, 'waiting', true],
    ['readiness probe never checked is installing', { stage: 'readiness_probe', install_status: 'enabled', runtime_health: 'unknown' }, 'installing', true],
    ['readiness probe once checked falls through', { stage: 'readiness_probe', install_status: 'enabled', last_checked_at: '2026-01-01T00:00:00Z' }, 'waiting', true],
    ['unhealthy fails', { runtime_health: 'unhealthy' }, 'failed', false],
    ['installed revision behind desired waits', { installed_revision: 'r1' }, 'waiting', true],
    ['empty desired revision is not healthy', { desired_revision: '', installed_revision: '', serving_revision: '' }, 'waiting', true],
    ['served revision behind waits', { serving_revision: 'r1' }, 'waiting', true],
    ['installing status', { install_status: 'installing', runtime_health: 'unknown' }, 'installing', true],
    ['unknown values wait', { install_status: 'weird', report_state: 'odd' }, 'waiting', true],
  ])('%s', (_name, overrides, tone, isPending) => {
    expect(installationTone(mcp(overrides))).toEqual({ tone, isPending });
  });

  it('reads a revision mismatch only for tool servers', () => {
    const skill = readResourceInstallation({ ...HEALTHY, skill_uuid: 's1', install_status: 'failed', error_code: 'mcp_revision_mismatch', report_state: 'stale' }, 'skill');
    expect(installationTone(skill!).tone).toBe('waiting');
  });
});

describe('effectiveBindingEnabled', () => {
  it.each([
    ['no installation: the binding flag', true, null, false, true],
    ['mutating: the binding flag', false, {}, true, false],
    ['healthy: on even when unbound locally', false, {}, false, true],
    ['failed enable: off', true, { install_status: 'failed' }, false, false],
    ['failed disable still serving: on', false, { desired_state: 'disabled', install_status: 'failed' }, false, true],
    ['failed disable serving nothing: off', true, { desired_state: 'disabled', install_status: 'failed', serving_revision: '' }, false, false],
    ['removed: off', true, { desired_state: 'disabled', reconcile_status: 'removed' }, false, false],
    ['paused: off', true, { report_state: 'upgrade_pending' }, false, false],
    ['pending: the binding flag', true, { report_state: 'stale' }, false, true],
  ])('%s', (_name, bound, overrides, mutating, expected) => {
    expect(effectiveBindingEnabled({ bound, installation: overrides ? mcp(overrides) : null, mutating })).toBe(expected);
  });
});

describe('switchAction', () => {
  it.each([
    ['no installation toggles', null, true, 'toggle'],
    ['enabling a paused one resolves the blocker', { report_state: 'disabled_by_agent_config' }, true, 'resolve_blocker'],
    ['disabling a paused one toggles', { report_state: 'upgrade_pending' }, false, 'toggle'],
    ['a failed enable asked again retries', { install_status: 'failed' }, true, 'retry'],
    ['a failed enable switched off toggles', { install_status: 'failed' }, false, 'toggle'],
    ['a failed disable asked again retries', { desired_state: 'disabled', reconcile_status: 'remove_failed' }, false, 'retry'],
    ['healthy toggles', {}, false, 'toggle'],
  ])('%s', (_name, overrides, requested, expected) => {
    expect(switchAction(overrides ? mcp(overrides) : null, requested)).toBe(expected);
  });
});

describe('tool availability', () => {
  it.each([
    ['current and installed', {}, true, true],
    ['failed attempt on the same revision still lists tools', { install_status: 'failed' }, true, true],
    ['no components', { components: [] }, false, false],
    ['desired disabled', { desired_state: 'disabled' }, false, false],
    ['stale report', { report_state: 'stale' }, false, true],
    ['new revision pending while the old one serves', { desired_revision: 'r3', install_status: 'installing' }, false, true],
    ['failed and nothing served', { install_status: 'failed', serving_revision: '' }, false, false],
    ['paused', { report_state: 'disabled_by_agent_config' }, false, false],
  ])('%s', (_name, overrides, available, shown) => {
    expect(toolsAvailable(mcp(overrides))).toBe(available);
    expect(showRuntimeTools(mcp(overrides))).toBe(shown);
  });
});

describe('installationErrorKey', () => {
  it.each([
    [{ errorCode: 'mcp_tls_failed', desiredState: 'enabled' as const }, 'workspace.resourceRuntime.errorCodes.mcp_tls_failed'],
    [{ errorCode: 'no_such_code', desiredState: 'enabled' as const }, 'workspace.resourceRuntime.failedFallback'],
    [{ errorCode: null, desiredState: 'disabled' as const }, 'workspace.resourceRuntime.uninstallFailedFallback'],
  ])('%o', (input, key) => {
    expect(installationErrorKey(input)).toBe(key);
  });
});
