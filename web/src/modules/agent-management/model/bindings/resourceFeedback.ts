// The toast that tells the outcome of a binding change, as text keys and their values.
import { installationErrorKey, toolCountOf } from './installationTone';
import type { ResourceInstallation, ResourceType } from './resourceInstallation';

export type FeedbackOutcome = 'converged' | 'failed' | 'sync_paused' | 'upgrade_required' | 'blocked';
export type FeedbackTone = 'success' | 'error' | 'warning';

export interface ResourceFeedbackInput {
  enabled: boolean;
  installation: ResourceInstallation | null;
  outcome: FeedbackOutcome;
  resourceName: string;
  resourceType: ResourceType;
}

export interface ResourceFeedback {
  titleKey: string;
  descriptionKey: string;
  tone: FeedbackTone;
  values: { name: string; count: number; desiredState: string; errorCode: string; reasonKey: string | null };
}

function hasReason(installation: ResourceInstallation | null): boolean {
  return Boolean(installation?.errorCode || installation?.safeMessage);
}

/** A tool server that failed to move on while its previous revision still serves tools. */
function isUpdateFailure(input: ResourceFeedbackInput): boolean {
  const installation = input.installation;
  return (
    input.resourceType === 'mcp' &&
    input.enabled &&
    installation !== null &&
    installation.installStatus === 'failed' &&
    installation.reconcileStatus === 'active' &&
    installation.servingRevision !== '' &&
    installation.servingRevision !== installation.desiredRevision &&
    installation.components.length > 0
  );
}

export function resourceFeedback(input: ResourceFeedbackInput): ResourceFeedback {
  const { installation } = input;
  const prefix = `workspace.resourceRuntime.feedback.${input.resourceType}.`;
  const desiredState = installation?.desiredState ?? (input.enabled ? 'enabled' : 'disabled');
  const removing = desiredState === 'disabled' || !input.enabled;
  const values = {
    name: input.resourceName,
    count: toolCountOf(installation),
    desiredState,
    errorCode: installation?.errorCode ?? '',
    reasonKey: installation && hasReason(installation) ? installationErrorKey(installation) : null,
  };
  const make = (title: string, description: string, tone: FeedbackTone): ResourceFeedback => ({
    titleKey: prefix + title,
    descriptionKey: prefix + description,
    tone,
    values,
  });
  switch (input.outcome) {
    case 'converged':
      return input.enabled ? make('activatedTitle', 'activatedDescription', 'success') : make('deactivatedTitle', 'deactivatedDescription', 'success');
    case 'failed': {
      if (isUpdateFailure(input)) return make('updateFailedTitle', 'updateFailedDescription', 'error');
      const base = desiredState === 'disabled' ? 'uninstall' : 'install';
      const description = hasReason(installation) ? `${base}FailedReasonDescription` : `${base}FailedDescription`;
      return make(`${base}FailedTitle`, description, 'error');
    }
    case 'sync_paused':
      return make('syncPausedTitle', 'syncPausedDescription', 'warning');
    case 'upgrade_required':
      return make('upgradeRequiredTitle', removing ? 'upgradeRequiredUninstallDescription' : 'upgradeRequiredInstallDescription', 'warning');
    case 'blocked':
      return removing ? make('removingTitle', 'removingDescription', 'warning') : make('installingTitle', 'installingDescription', 'warning');
  }
}
