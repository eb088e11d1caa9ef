import { useLocale } from '../../../../i18n';
import { workspaceSlotRegistry, type WorkspaceTaskListSlotProps } from './workspaceSlots';

/** The user's task list of this agent, once the task list is built into the app. */
export function WorkspaceTaskSection(props: WorkspaceTaskListSlotProps) {
  const { t } = useLocale('agents');
  const TaskList = workspaceSlotRegistry.taskList;
  if (TaskList) return <TaskList {...props} />;
  return (
    <>
      <p className="agent-workspace-page__section-title">{t('workspace.tasksTitle')}</p>
      <p className="agent-workspace-page__tasks-empty">{t('workspace.notAvailableYet.title', { view: t('workspace.tasksTitle') })}</p>
    </>
  );
}
