import { describe, expect, it } from 'vitest';

import { readResourceInstallation } from './resourceInstallation';
import { runtimeStatusText } from './runtimeStatusText';

const BASE = {
  mcp_uuid: 'm1',
  desired_revision: 'r1',
  installed_revision: 'r1',
  serving_revision: 'r1',
  install_status: 'installed',
  reconcile_status: 'active',
  report_state: 'current',
  runtime_health: 'healthy',
};

const P = 'workspace.resourceRuntime.status.';

describe('runtimeStatusText', () => {
  it.each([
    ['bound, nothing reported yet', null, true, 'installing', 'savedDescription', null],
    ['not bound, nothing reported', null, false, 'notEnabled', null, null],
    ['healthy', {}, true, 'activated', null, null],
    ['removed', { desired_state: 'disabled', reconcile_status: 'removed' }, false, 'notEnabled', null, null],
    ['pending upgrade', { report_state: 'upgrade_pending' }, true, 'upgradeRequired', 'upgradeRequiredDescription', null],
    ['revision mismatch', { install_status: 'failed', error_code: 'mcp_revision_mismatch' }, true, 'revisionMismatchTitle', 'revisionMismatchDescription', null],
    ['legacy record', { install_status: 'failed', error_code: 'mcp_revision_revalidation_required' }, true, 'revisionRevalidationTitle', 'revisionRevalidationDescription', null],
    ['install failed', { install_status: 'failed', error_code: 'mcp_tls_failed' }, true, 'installFailed', null, 'workspace.resourceRuntime.errorCodes.mcp_tls_failed'],
    ['uninstall failed', { desired_state: 'disabled', reconcile_status: 'remove_failed' }, true, 'uninstallFailed', null, 'workspace.resourceRuntime.uninstallFailedFallback'],
    ['sync paused', { report_state: 'disabled_by_agent_config' }, true, 'syncPaused', 'syncPausedDescription', null],
    ['removing', { desired_state: 'disabled', reconcile_status: 'removing' }, true, 'uninstalling', 'uninstallingDescription', null],
    ['stale', { report_state: 'stale' }, true, 'waitingForAgent', 'waitingDescription', null],
    ['readiness probe', { stage: 'readiness_probe', install_status: 'enabled' }, true, 'agentChecking', 'agentCheckingDescription', null],
    ['installing', { install_status: 'installing', runtime_health: 'unknown' }, true, 'installing', 'installingDescription', null],
    ['waiting on a revision', { installed_revision: 'r0' }, true, 'installing', 'waitingDescription', null],
  ])('%s', (_name, fields, bound, label, description, error) => {
    const installation = fields ? readResourceInstallation({ ...BASE, ...fields }, 'mcp') : null;
    const text = runtimeStatusText(installation, bound);
    expect(text.labelKey).toBe(P + label);
    expect(text.descriptionKey).toBe(description ? P + description : null);
    expect(text.errorKey).toBe(error);
  });
});
