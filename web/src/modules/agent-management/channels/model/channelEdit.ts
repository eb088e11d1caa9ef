import type { ChannelGatewayAccount, ChannelPermissionMode } from './channelAccount';
import { DEFAULT_CHATTERBOX_RULES, isChatterboxPlatform, normalizePlatform } from './channelPlatforms';

export const CHANNEL_ALIAS_MAX = 50;

export interface ChannelEditForm {
  alias: string;
  permissionMode: ChannelPermissionMode;
  chatterboxEnabled: boolean;
  chatterboxRules: string;
  interactionTemplateId: string;
}

export interface ChannelUpdateBody {
  binding_uuid: string;
  alias?: string;
  enabled?: boolean;
  chatterbox_enabled?: boolean;
  chatterbox_rules?: string;
  session_policy?: { permission_mode: ChannelPermissionMode };
  platform_config?: { interaction_template_id: string };
}

/** The alias input is cut at 50 code points (a surrogate pair is one character). */
export function clampChannelAlias(alias: string): string {
  const chars = [...alias];
  return chars.length > CHANNEL_ALIAS_MAX ? chars.slice(0, CHANNEL_ALIAS_MAX).join('') : alias;
}

export function channelEditForm(account: ChannelGatewayAccount): ChannelEditForm {
  return {
    alias: account.alias,
    permissionMode: account.permissionMode,
    chatterboxEnabled: account.chatterboxEnabled,
    chatterboxRules: account.chatterboxRules || DEFAULT_CHATTERBOX_RULES,
    interactionTemplateId: account.interactionTemplateId,
  };
}

/**
 * The update for what the form changed, or null when nothing changed (then nothing is sent).
 * Without change rights only a weixin alias counts. The alias travels with every update except
 * one that only changes the permission mode (with or without the template id).
 */
export function buildChannelUpdate(
  account: ChannelGatewayAccount,
  form: ChannelEditForm,
  canChange: boolean,
): ChannelUpdateBody | null {
  const platform = normalizePlatform(account.platform);
  const alias = clampChannelAlias(form.alias.trim());
  const aliasChanged = platform === 'weixin' && alias !== account.alias;
  const chatterbox = canChange && isChatterboxPlatform(platform);
  const enabledChanged = chatterbox && form.chatterboxEnabled !== account.chatterboxEnabled;
  const rulesChanged = chatterbox && form.chatterboxRules.trim() !== (account.chatterboxRules || DEFAULT_CHATTERBOX_RULES).trim();
  const permissionChanged = canChange && form.permissionMode !== account.permissionMode;
  const templateId = form.interactionTemplateId.trim();
  const templateChanged = canChange && platform === 'dingtalk' && templateId !== account.interactionTemplateId;
  if (!aliasChanged && !enabledChanged && !rulesChanged && !permissionChanged && !templateChanged) return null;
  const onlyPermission = permissionChanged && !aliasChanged && !enabledChanged && !rulesChanged;
  return {
    binding_uuid: account.bindingUuid,
    ...(enabledChanged ? { chatterbox_enabled: form.chatterboxEnabled } : {}),
    ...(rulesChanged ? { chatterbox_rules: form.chatterboxRules.trim() } : {}),
    ...(aliasChanged ? { alias } : onlyPermission ? {} : { alias: account.alias }),
    ...(permissionChanged ? { session_policy: { permission_mode: form.permissionMode } } : {}),
    ...(templateChanged ? { platform_config: { interaction_template_id: templateId } } : {}),
  };
}
