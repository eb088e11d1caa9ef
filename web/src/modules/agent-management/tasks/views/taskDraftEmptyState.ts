import { useMemo } from 'react';

import { useLocale } from '../../../../i18n';

export interface TaskDraftCard {
  icon: string;
  title: string;
  description: string;
}

/** What the chat shows above the composer of a new task. */
export interface TaskDraftEmptyState {
  title: string;
  cards: TaskDraftCard[];
}

export function useTaskDraftEmptyState(): TaskDraftEmptyState {
  const { t } = useLocale('agents');
  return useMemo(
    () => ({
      title: t('workspace.draftHelp.title'),
      cards: [
        { icon: 'pnh-iconfont-Skill', title: t('workspace.draftHelp.skillTitle'), description: t('workspace.draftHelp.skillDescription') },
        { icon: 'pnh-iconfont-Mention', title: t('workspace.draftHelp.resourceTitle'), description: t('workspace.draftHelp.resourceDescription') },
        { icon: 'pnh-iconfont-More2', title: t('workspace.draftHelp.exploreTitle'), description: t('workspace.draftHelp.exploreDescription') },
      ],
    }),
    [t],
  );
}
