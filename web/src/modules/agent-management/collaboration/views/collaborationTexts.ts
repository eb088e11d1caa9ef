import { registerScreenTexts } from '../../../../i18n';
import en from '../../../../i18n/locales/en-US/lazy/agents/collaboration.json';
import zh from '../../../../i18n/locales/zh-CN/lazy/agents/collaboration.json';

const collaborationTexts = { 'en-US': en, 'zh-CN': zh };

/** The collaboration console's texts join the `agents` namespace when its chunk loads; its title and read-only notices stay with the workspace. */
export function registerCollaborationTexts(): void {
  registerScreenTexts('agents', collaborationTexts);
}
