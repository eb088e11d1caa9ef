// The rules that turn what the runtime reports about a bound resource into what the switch,
// the status dot and the tool list show.
import type { ResourceInstallation } from './resourceInstallation';

export type InstallationToneName = 'healthy' | 'failed' | 'disabled' | 'paused' | 'installing' | 'waiting';

export interface InstallationTone {
  tone: InstallationToneName;
  isPending: boolean;
}

export const MCP_REVISION_MISMATCH = 'mcp_revision_mismatch';
export const MCP_REVISION_REVALIDATION = 'mcp_revision_revalidation_required';

const settled = (tone: InstallationToneName): InstallationTone => ({ tone, isPending: false });
const pending = (tone: 'installing' | 'waiting'): InstallationTone => ({ tone, isPending: true });

function wantsDisabled(installation: ResourceInstallation): boolean {
  return installation.desiredState === 'disabled' || installation.bindingStatus === 'disabled';
}

/** A tool server whose plan and package revisions disagree: only a retry mends it. */
export function isRevisionMismatch(installation: ResourceInstallation): boolean {
  return (
    installation.resourceType === 'mcp' &&
    installation.desiredState === 'enabled' &&
    installation.installStatus === 'failed' &&
    (installation.errorCode === MCP_REVISION_MISMATCH || installation.errorCode === MCP_REVISION_REVALIDATION)
  );
}

/** The first rule that matches decides. */
export function installationTone(installation: ResourceInstallation): InstallationTone {
  const { reportState, installStatus, reconcileStatus, runtimeHealth } = installation;
  if (reportState === 'disabled_by_agent_config' || reportState === 'upgrade_pending') return settled('paused');
  if (wantsDisabled(installation)) {
    if (installStatus === 'failed' || reconcileStatus === 'remove_failed') return settled('failed');
    if (reconcileStatus === 'removed') return settled('disabled');
    return pending('installing');
  }
  if (isRevisionMismatch(installation)) return settled('failed');
  if (reportState === 'stale') return pending('waiting');
  if (reportState === 'current' && installation.stage === 'readiness_probe' && !installation.lastCheckedAt && (installStatus === 'enabled' || installStatus === 'installing')) {
    return pending('installing');
  }
  if (installStatus === 'failed' || reconcileStatus === 'remove_failed' || runtimeHealth === 'unhealthy') return settled('failed');
  if (
    reportState === 'current' &&
    installStatus === 'installed' &&
    reconcileStatus === 'active' &&
    runtimeHealth === 'healthy' &&
    installation.installedRevision === installation.desiredRevision &&
    installation.desiredRevision !== '' &&
    installation.servingRevision === installation.desiredRevision
  ) {
    return settled('healthy');
  }
  return pending(installStatus === 'installing' ? 'installing' : 'waiting');
}

/** Whether the switch shows on. */
export function effectiveBindingEnabled({ bound, installation, mutating }: { bound: boolean; installation: ResourceInstallation | null; mutating: boolean }): boolean {
  if (mutating || !installation) return bound;
  const { tone } = installationTone(installation);
  if (tone === 'healthy') return true;
  if (tone === 'failed') return installation.desiredState === 'disabled' && installation.servingRevision !== '';
  if (tone === 'disabled' || tone === 'paused') return false;
  return bound;
}

/** Whether the runtime holds a current tool list for this tool server. */
export function toolsAvailable(installation: ResourceInstallation | null): boolean {
  if (!installation) return false;
  const revision = installation.desiredRevision;
  return (
    installation.desiredState === 'enabled' &&
    revision !== '' &&
    revision === installation.installedRevision &&
    revision === installation.servingRevision &&
    installation.components.length > 0 &&
    installation.reconcileStatus === 'active' &&
    installation.reportState === 'current' &&
    (installation.installStatus === 'installed' || installation.installStatus === 'failed')
  );
}

export type SwitchAction = 'toggle' | 'retry' | 'resolve_blocker';

/** What a switch change asks for. */
export function switchAction(installation: ResourceInstallation | null, requested: boolean): SwitchAction {
  if (!installation) return 'toggle';
  if (requested && (installation.reportState === 'disabled_by_agent_config' || installation.reportState === 'upgrade_pending')) return 'resolve_blocker';
  const requestedState = requested ? 'enabled' : 'disabled';
  if (installationTone(installation).tone === 'failed' && requestedState === installation.desiredState) return 'retry';
  return 'toggle';
}

/** Whether the runtime's tool list of a tool server is worth showing. */
export function showRuntimeTools(installation: ResourceInstallation | null): boolean {
  if (!installation || installation.desiredState !== 'enabled' || installation.components.length === 0) return false;
  const { tone, isPending } = installationTone(installation);
  if (tone === 'paused') return false;
  if (tone === 'failed' || isPending) return installation.servingRevision !== '';
  return true;
}

export const KNOWN_ERROR_CODES = [
  'package_not_installed',
  'invalid_package',
  'dependency_installer_unavailable',
  'dependency_install_failed',
  'remove_failed',
  'no_usable_tools',
  'unsupported_transport',
  'invalid_config',
  'mcp_connection_closed',
  'mcp_token_expired',
  'mcp_authentication_failed',
  'mcp_authorization_failed',
  'mcp_client_blocked',
  'mcp_executable_not_found',
  'mcp_connection_reset',
  'mcp_tls_failed',
  'mcp_readiness_failed',
  'mcp_activation_failed',
] as const;

/** The text key of an installation's error: its code's text, else the fallback of its direction. */
export function installationErrorKey(installation: Pick<ResourceInstallation, 'errorCode' | 'desiredState'>): string {
  const code = installation.errorCode;
  if (code && (KNOWN_ERROR_CODES as readonly string[]).includes(code)) return `workspace.resourceRuntime.errorCodes.${code}`;
  return installation.desiredState === 'disabled' ? 'workspace.resourceRuntime.uninstallFailedFallback' : 'workspace.resourceRuntime.failedFallback';
}

/** The total of tools that all components report. */
export function toolCountOf(installation: ResourceInstallation | null): number {
  return (installation?.components ?? []).reduce((sum, component) => sum + Math.max(component.toolCount ?? 0, component.tools.length), 0);
}
