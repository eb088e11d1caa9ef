import { registerScreenTexts } from '../../../i18n';
import en from '../../../i18n/locales/en-US/lazy/chat/page.json';
import zh from '../../../i18n/locales/zh-CN/lazy/chat/page.json';

const conversationTexts = { 'en-US': en, 'zh-CN': zh };

/**
 * The conversation's own texts (messages, plans, tools, run results) travel with the screens
 * that show a conversation; what the shell, the selectors and the bot views use stays in the
 * start-up bundle.
 */
export function registerConversationTexts(): void {
  registerScreenTexts('chat', conversationTexts);
}
