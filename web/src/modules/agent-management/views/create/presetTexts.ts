import { registerScreenTexts } from '../../../../i18n';
import en from '../../../../i18n/locales/en-US/lazy/agents/presets.json';
import zh from '../../../../i18n/locales/zh-CN/lazy/agents/presets.json';

/**
 * The presets' long persona texts travel with the wizard's chunk rather than the start-up
 * bundle; they join the `agents` namespace, beside the presets' titles, when the wizard loads.
 */
export function registerPresetTexts(): void {
  registerScreenTexts('agents', presetTexts);
}

const presetTexts = { 'en-US': en, 'zh-CN': zh };
