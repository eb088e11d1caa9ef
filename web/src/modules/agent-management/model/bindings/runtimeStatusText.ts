// What the status dot of a bound resource says, first match.
import { installationErrorKey, installationTone, MCP_REVISION_MISMATCH, MCP_REVISION_REVALIDATION, type InstallationToneName } from './installationTone';
import type { ResourceInstallation } from './resourceInstallation';

export interface RuntimeStatusText {
  labelKey: string;
  descriptionKey: string | null;
  /** The error text key shown under the description of a failure. */
  errorKey: string | null;
  tone: InstallationToneName | 'idle';
}

const P = 'workspace.resourceRuntime.status.';

/** The revision-mismatch texts of a tool server, when its failure is one. */
export function revisionMismatchKeys(installation: ResourceInstallation): { title: string; description: string } | null {
  if (installation.resourceType !== 'mcp') return null;
  if (installation.errorCode === MCP_REVISION_MISMATCH) return { title: `${P}revisionMismatchTitle`, description: `${P}revisionMismatchDescription` };
  if (installation.errorCode === MCP_REVISION_REVALIDATION) return { title: `${P}revisionRevalidationTitle`, description: `${P}revisionRevalidationDescription` };
  return null;
}

export function runtimeStatusText(installation: ResourceInstallation | null, bound: boolean): RuntimeStatusText {
  if (!installation) {
    return bound
      ? { labelKey: `${P}installing`, descriptionKey: `${P}savedDescription`, errorKey: null, tone: 'waiting' }
      : { labelKey: `${P}notEnabled`, descriptionKey: null, errorKey: null, tone: 'idle' };
  }
  const { tone } = installationTone(installation);
  const text = (label: string, description: string | null, errorKey: string | null = null): RuntimeStatusText => ({
    labelKey: P + label,
    descriptionKey: description ? P + description : null,
    errorKey,
    tone,
  });
  if (tone === 'healthy') return text('activated', null);
  if (tone === 'disabled') return text('notEnabled', null);
  if (installation.reportState === 'upgrade_pending') return text('upgradeRequired', 'upgradeRequiredDescription');
  if (tone === 'failed') {
    const mismatch = revisionMismatchKeys(installation);
    if (mismatch) return { labelKey: mismatch.title, descriptionKey: mismatch.description, errorKey: null, tone };
    const uninstall = installation.desiredState === 'disabled';
    return text(uninstall ? 'uninstallFailed' : 'installFailed', null, installationErrorKey(installation));
  }
  if (tone === 'paused') return text('syncPaused', 'syncPausedDescription');
  if (installation.desiredState === 'disabled') return text('uninstalling', 'uninstallingDescription');
  if (installation.reportState === 'stale') return text('waitingForAgent', 'waitingDescription');
  if (installation.stage === 'readiness_probe') return text('agentChecking', 'agentCheckingDescription');
  return text('installing', installation.installStatus === 'installing' ? 'installingDescription' : 'waitingDescription');
}
