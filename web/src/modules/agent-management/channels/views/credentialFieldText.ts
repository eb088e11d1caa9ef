import type { TFunction } from 'i18next';
import type { ChannelCredentialField } from '../model/channelConnector';

type Override = readonly [match: string, label: string, placeholder: string];

const OVERRIDES: Readonly<Record<string, readonly Override[]>> = {
  feishu: [['app_id', 'fields.appId', 'fields.appIdPlaceholder'], ['app_secret', 'fields.appSecret', 'fields.appSecretPlaceholder']],
  lark: [['app_id', 'fields.appId', 'fields.appIdPlaceholder'], ['app_secret', 'fields.appSecret', 'fields.appSecretPlaceholder']],
  dingtalk: [['client_id', 'fields.clientId', 'fields.clientIdPlaceholder'], ['client_secret', 'fields.clientSecret', 'fields.clientSecretPlaceholder']],
  wecom: [['bot_id', 'fields.wecomBotId', 'fields.wecomBotIdPlaceholder'], ['secret', 'fields.wecomSecret', 'fields.wecomSecretPlaceholder']],
  slack: [['bot_token', 'fields.botToken', 'fields.botTokenPlaceholder'], ['signing_secret', 'fields.signingSecret', 'fields.signingSecretPlaceholder']],
  teams: [
    ['client_id', 'fields.clientId', 'fields.teamsClientIdPlaceholder'],
    ['client_secret', 'fields.clientSecret', 'fields.teamsClientSecretPlaceholder'],
    ['tenant_id', 'fields.tenantId', 'fields.tenantIdPlaceholder'],
  ],
  telegram: [['bot_token', 'fields.botToken', 'fields.telegramBotTokenPlaceholder']],
};

/** Our own label and placeholder for the fields we know, matched by name or by the label's words. */
export function credentialFieldText(platform: string, field: ChannelCredentialField, t: TFunction<'agents', 'workspace.messageChannels'>) {
  const label = field.label.toLowerCase();
  const hit = (OVERRIDES[platform] ?? []).find(([match]) => field.name === match || label.includes(match.replace(/_/g, ' ')));
  return hit ? { label: t(hit[1]), placeholder: t(hit[2]) } : { label: field.label, placeholder: field.placeholder };
}
