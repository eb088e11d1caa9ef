import { readRecord, readTrimmed } from '../../../../chat';
import { MASKED_API_KEY, containerInstallCommand, hostInstallCommand } from './installCommands';

export const BYOK_SETTINGS_MISSING = 'BYOK installation settings are missing';

export interface InstallCommands {
  agentUuid: string;
  commands: { host: string; container: string };
  /** The same commands with the runtime key masked, for the screen until it is revealed. */
  maskedCommands: { host: string; container: string };
  installUrl: string;
  status: string;
  workspaceUuid: string;
}

/** The install configuration reply as commands; custom models without saved settings fail. */
export function installCommandsOf(reply: unknown, requestedUuid: string, endpoint: string, allowLoopbackHttp: boolean): InstallCommands {
  const record = readRecord(reply) ?? {};
  const revision = record.byok_install_config_revision;
  if (readTrimmed(record.model_source) === 'byok' && (revision === undefined || revision === null || revision === 0)) throw new Error(BYOK_SETTINGS_MISSING);
  const agentUuid = readTrimmed(record.agent_uuid) ?? requestedUuid.trim();
  const apiKey = readTrimmed(record.api_key) ?? '';
  const installUrl = readTrimmed(readRecord(readRecord(record.install)?.linux)?.install_url) ?? '';
  const build = (key: string) => ({
    host: hostInstallCommand({ installUrl, agentUuid, apiKey: key, endpoint }, { allowLoopbackHttp }),
    container: containerInstallCommand({ agentUuid, apiKey: key, endpoint }),
  });
  const commands = build(apiKey);
  const masked = build(apiKey ? MASKED_API_KEY : '');
  return {
    agentUuid,
    commands,
    // A command that exists unmasked exists masked too: the mask is a plain value.
    maskedCommands: { host: commands.host ? masked.host : '', container: commands.container ? masked.container : '' },
    installUrl,
    status: readTrimmed(record.status) ?? '',
    workspaceUuid: readTrimmed(record.workspace_uuid) ?? '',
  };
}
