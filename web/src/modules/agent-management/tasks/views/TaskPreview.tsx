import { useLocale } from '../../../../i18n';
import type { AgentTaskItem } from '../model/agentTaskItem';
import { taskTimeLabel } from './taskTime';

export const TASK_PREVIEW_ID = 'agent-workspace-task-preview';

/** The preview of the row under the pointer or focus. */
export function TaskPreview({ task, position }: { task: AgentTaskItem; position: { left: number; top: number } }) {
  const { t } = useLocale('agents');
  return (
    <div id={TASK_PREVIEW_ID} role="tooltip" className="agent-task-list__preview" style={{ left: position.left, top: position.top }}>
      <p className="agent-task-list__preview-title">{task.title}</p>
      <p className="agent-task-list__preview-description">{task.description || t('workspace.taskList.noDescription')}</p>
      <p className="agent-task-list__preview-time">{taskTimeLabel(task.updatedAt)}</p>
    </div>
  );
}
