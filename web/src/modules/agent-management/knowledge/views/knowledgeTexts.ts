import { registerScreenTexts } from '../../../../i18n';
import en from '../../../../i18n/locales/en-US/lazy/agents/knowledge.json';
import zh from '../../../../i18n/locales/zh-CN/lazy/agents/knowledge.json';

const knowledgeTexts = { 'en-US': en, 'zh-CN': zh };

/** The knowledge view's texts join the `agents` namespace when its chunk loads; its title stays with the workspace. */
export function registerKnowledgeTexts(): void {
  registerScreenTexts('agents', knowledgeTexts);
}
