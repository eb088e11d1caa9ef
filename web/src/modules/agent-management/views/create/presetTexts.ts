import { i18n } from '../../../../i18n';
import en from '../../../../i18n/locales/en-US/lazy/agents.json';
import zh from '../../../../i18n/locales/zh-CN/lazy/agents.json';

/**
 * The presets' long persona texts travel with the wizard's chunk rather than the start-up
 * bundle; they join the `agents` namespace, beside the presets' titles, when the wizard loads.
 */
export function registerPresetTexts(): void {
  i18n.addResourceBundle('en-US', 'agents', en, true, false);
  i18n.addResourceBundle('zh-CN', 'agents', zh, true, false);
}
