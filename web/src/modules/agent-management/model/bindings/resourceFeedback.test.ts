import { describe, expect, it } from 'vitest';

import { resourceFeedback, type FeedbackOutcome } from './resourceFeedback';
import { readResourceInstallation } from './resourceInstallation';

const serving = {
  mcp_uuid: 'm1',
  desired_state: 'enabled',
  desired_revision: 'r2',
  installed_revision: 'r1',
  serving_revision: 'r1',
  install_status: 'failed',
  reconcile_status: 'active',
  report_state: 'current',
  components: [{ component_id: 'm1::a', tool_count: 3 }, { component_id: 'm1::b', tools: [{ name: 'x' }] }],
};

describe('resourceFeedback', () => {
  it.each<[string, FeedbackOutcome, boolean, Record<string, unknown> | null, string, string, string]>([
    ['enable converged', 'converged', true, serving, 'mcp.activatedTitle', 'mcp.activatedDescription', 'success'],
    ['disable converged', 'converged', false, null, 'mcp.deactivatedTitle', 'mcp.deactivatedDescription', 'success'],
    ['update failed while the old revision serves', 'failed', true, serving, 'mcp.updateFailedTitle', 'mcp.updateFailedDescription', 'error'],
    ['install failed with a reason', 'failed', true, { ...serving, serving_revision: '', error_code: 'mcp_tls_failed' }, 'mcp.installFailedTitle', 'mcp.installFailedReasonDescription', 'error'],
    ['install failed without a reason', 'failed', true, { ...serving, serving_revision: '' }, 'mcp.installFailedTitle', 'mcp.installFailedDescription', 'error'],
    ['uninstall failed', 'failed', false, { ...serving, desired_state: 'disabled', safe_message: 'busy' }, 'mcp.uninstallFailedTitle', 'mcp.uninstallFailedReasonDescription', 'error'],
    ['sync paused', 'sync_paused', true, null, 'mcp.syncPausedTitle', 'mcp.syncPausedDescription', 'warning'],
    ['upgrade for an install', 'upgrade_required', true, null, 'mcp.upgradeRequiredTitle', 'mcp.upgradeRequiredInstallDescription', 'warning'],
    ['upgrade for a removal', 'upgrade_required', false, null, 'mcp.upgradeRequiredTitle', 'mcp.upgradeRequiredUninstallDescription', 'warning'],
    ['blocked while installing', 'blocked', true, null, 'mcp.installingTitle', 'mcp.installingDescription', 'warning'],
    ['blocked while removing', 'blocked', true, { ...serving, desired_state: 'disabled' }, 'mcp.removingTitle', 'mcp.removingDescription', 'warning'],
  ])('%s', (_name, outcome, enabled, raw, title, description, tone) => {
    const installation = raw ? readResourceInstallation(raw, 'mcp') : null;
    const feedback = resourceFeedback({ enabled, installation, outcome, resourceName: 'docs', resourceType: 'mcp' });
    expect(feedback.titleKey).toBe(`workspace.resourceRuntime.feedback.${title}`);
    expect(feedback.descriptionKey).toBe(`workspace.resourceRuntime.feedback.${description}`);
    expect(feedback.tone).toBe(tone);
  });

  it('counts the tools of every component and names the reason text', () => {
    const installation = readResourceInstallation({ ...serving, error_code: 'mcp_tls_failed' }, 'mcp');
    const feedback = resourceFeedback({ enabled: true, installation, outcome: 'failed', resourceName: 'docs', resourceType: 'mcp' });
    expect(feedback.values).toEqual({ name: 'docs', count: 4, desiredState: 'enabled', errorCode: 'mcp_tls_failed', reasonKey: 'workspace.resourceRuntime.errorCodes.mcp_tls_failed' });
  });

  it('uses the skill keys for skills', () => {
    expect(resourceFeedback({ enabled: true, installation: null, outcome: 'converged', resourceName: 's', resourceType: 'skill' }).titleKey).toBe('workspace.resourceRuntime.feedback.skill.activatedTitle');
  });
});
