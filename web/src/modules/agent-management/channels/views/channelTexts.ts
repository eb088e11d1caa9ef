import { registerScreenTexts } from '../../../../i18n';
import en from '../../../../i18n/locales/en-US/lazy/agents/channels.json';
import zh from '../../../../i18n/locales/zh-CN/lazy/agents/channels.json';

const channelTexts = { 'en-US': en, 'zh-CN': zh };

/** The message-channels view's texts join the `agents` namespace when its chunk loads; its title stays with the shell. */
export function registerChannelTexts(): void {
  registerScreenTexts('agents', channelTexts);
}
