import { registerScreenTexts } from '../../i18n';
import enTasks from '../../i18n/locales/en-US/lazy/scheduled-task-management/console.json';
import enWebhooks from '../../i18n/locales/en-US/lazy/webhook-management/console.json';
import zhTasks from '../../i18n/locales/zh-CN/lazy/scheduled-task-management/console.json';
import zhWebhooks from '../../i18n/locales/zh-CN/lazy/webhook-management/console.json';

const taskTexts = { 'en-US': enTasks, 'zh-CN': zhTasks };
const webhookTexts = { 'en-US': enWebhooks, 'zh-CN': zhWebhooks };

/**
 * The consoles' texts travel with their screens' chunk; the few a conversation header borrows
 * (run states, the run page's back link) stay in the start-up bundle.
 */
export function registerConsoleTexts(): void {
  registerScreenTexts('scheduled-task-management', taskTexts);
  registerScreenTexts('webhook-management', webhookTexts);
}
