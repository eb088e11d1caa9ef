import { effectiveBindingEnabled, installationTone } from '../../model/bindings/installationTone';
import type { ResourceInstallation } from '../../model/bindings/resourceInstallation';

/**
 * A tool server's switch stays on while a change is pending or failed as long as the revision
 * it served before still has components: its tools are still in use.
 */
export function mcpSwitchChecked(bound: boolean, installation: ResourceInstallation | null, mutating: boolean): boolean {
  const tone = installation ? installationTone(installation) : null;
  if (tone?.tone === 'paused') return false;
  if (effectiveBindingEnabled({ bound, installation, mutating })) return true;
  if (!bound || !installation || !tone || !(tone.isPending || tone.tone === 'failed')) return false;
  const reference = installation.installedRevision || installation.desiredRevision;
  return installation.servingRevision !== '' && installation.servingRevision === reference && installation.components.length > 0;
}
