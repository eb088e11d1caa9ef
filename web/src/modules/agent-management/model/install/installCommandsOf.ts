import { readRecord, readTrimmed } from '../../../../chat';
import { containerInstallCommand, hostInstallCommand } from './installCommands';

export const BYOK_SETTINGS_MISSING = 'BYOK installation settings are missing';

export interface InstallCommands {
  agentUuid: string;
  commands: { host: string; container: string };
  /** The runtime key inside the commands, so the screen can mask it until revealed. */
  apiKey: string;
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
  return {
    agentUuid,
    apiKey,
    commands: {
      host: hostInstallCommand({ installUrl, agentUuid, apiKey, endpoint }, { allowLoopbackHttp }),
      container: containerInstallCommand({ agentUuid, apiKey, endpoint }),
    },
    installUrl,
    status: readTrimmed(record.status) ?? '',
    workspaceUuid: readTrimmed(record.workspace_uuid) ?? '',
  };
}
