// The skills module: records and operations for other modules, and the console and preview as
// lazy views (the settings centre mounts the console at "/settings/skills").
import { lazy } from 'react';

export {
  fetchSkillList,
  loadAllSkills,
  loadInstalledMarketSkills,
  fetchSkillItem,
  type SkillListPage,
  type SkillListQuery,
} from './api';
export {
  skillRecordSchema,
  toSkillItem,
  skillWriteBody,
  type SkillDraft,
  type SkillItem,
  type SkillMarketMetadata,
  type SkillRecord,
  type SkillScope,
} from './model/skillRecord';
export { skillErrorToast, type SkillErrorToastContent } from './model/skillErrorToast';
export { SkillCard, SkillIcon, type SkillCardProps } from './views/SkillCard';
export type { SkillsConsoleProps } from './views/SkillsConsole';
export type { SkillPreviewDialogProps } from './views/preview/SkillPreviewDialog';

export const LazySkillsConsole = lazy(async () => ({ default: (await import('./views/SkillsConsole')).SkillsConsole }));
export const LazySkillPreviewDialog = lazy(async () => ({ default: (await import('./views/preview/SkillPreviewDialog')).SkillPreviewDialog }));
