import { readArray, readBoolean, readRecord, readTrimmed, type JsonRecord } from '../../../../chat';
import { normalizePlatform } from './channelPlatforms';

export type ChannelLoginMode = 'qr_code' | 'credential';

export interface ChannelCredentialField {
  name: string;
  label: string;
  placeholder: string;
  description: string;
  required: boolean;
  sensitive: boolean;
  type: 'text' | 'password';
}

export interface ChannelConnectorCapabilities {
  directChat: boolean;
  groupChat: boolean;
  stream: boolean;
  text: boolean;
  webhook: boolean;
  webhookRegistration: 'manual' | 'automatic' | '';
}

export interface ChannelGatewayConnector {
  platform: string;
  displayName: string;
  description: string;
  loginModes: ChannelLoginMode[];
  capabilities: ChannelConnectorCapabilities;
  mode: 'socket' | 'webhook';
  channelUuid: string;
  credentialFields: ChannelCredentialField[];
}

/** Booleans sent as texts too ("true", "false"). */
function readFlag(value: unknown): boolean {
  if (value === 'true') return true;
  return readBoolean(value) ?? false;
}

function readField(value: unknown): ChannelCredentialField | undefined {
  const record = readRecord(value);
  const name = readTrimmed(record?.name);
  if (!record || name === undefined) return undefined;
  const label = readTrimmed(record.label) ?? name;
  const sensitive = readFlag(record.sensitive);
  return {
    name,
    label,
    placeholder: readTrimmed(record.placeholder) ?? label,
    description: readTrimmed(record.description) ?? '',
    required: readFlag(record.required),
    sensitive,
    type: sensitive || record.type === 'password' ? 'password' : 'text',
  };
}

/** Required fields (plus Ridor's tenant), required first, then by name. */
export function readCredentialFields(schema: unknown, platform: string): ChannelCredentialField[] {
  const fields = (readArray(readRecord(schema)?.fields) ?? []).map(readField);
  const keepOptional = normalizePlatform(platform) === 'teams';
  return fields
    .filter((f): f is ChannelCredentialField => f !== undefined && (f.required || (keepOptional && f.name === 'tenant_id')))
    .sort((a, b) => Number(b.required) - Number(a.required) || a.name.localeCompare(b.name));
}

function readCapabilities(record: JsonRecord | undefined): ChannelConnectorCapabilities {
  const registration = record?.webhook_registration;
  return {
    directChat: readFlag(record?.direct_chat),
    groupChat: readFlag(record?.group_chat),
    stream: readFlag(record?.stream),
    text: readFlag(record?.text),
    webhook: readFlag(record?.webhook),
    webhookRegistration: registration === 'manual' || registration === 'automatic' ? registration : '',
  };
}

/** A catalogue entry (or a single reply wrapping it in `connector`, the schema beside it). */
export function readChannelConnector(value: unknown, channelUuid = ''): ChannelGatewayConnector | undefined {
  const outer = readRecord(value);
  const record = readRecord(outer?.connector) ?? outer;
  const platform = normalizePlatform(readTrimmed(record?.platform));
  if (!record || platform === '') return undefined;
  const capabilitiesRecord = readRecord(record.capabilities);
  const capabilities = readCapabilities(capabilitiesRecord);
  const loginModes = (readArray(record.login_modes) ?? []).filter(
    (mode): mode is ChannelLoginMode => mode === 'qr_code' || mode === 'credential',
  );
  return {
    platform,
    displayName: readTrimmed(record.display_name) ?? readTrimmed(record.label) ?? '',
    description: readTrimmed(record.description) ?? readTrimmed(capabilitiesRecord?.description) ?? '',
    loginModes: [...new Set(loginModes)],
    capabilities,
    mode: capabilities.webhook ? 'webhook' : 'socket',
    channelUuid,
    credentialFields: readCredentialFields(record.credential_schema ?? outer?.credential_schema, platform),
  };
}

/** The catalogue list: `connectors`, else `data`, else a bare list. */
export function readConnectorList(reply: unknown): unknown[] {
  const record = readRecord(reply);
  return readArray(record?.connectors) ?? readArray(record?.data) ?? readArray(reply) ?? [];
}

/** The webhook row shows only for manually registered webhooks. */
export function showsWebhookUrl(connector: ChannelGatewayConnector | undefined, webhookUrl: string): boolean {
  return webhookUrl !== '' && connector?.capabilities.webhook === true && connector.capabilities.webhookRegistration === 'manual';
}
