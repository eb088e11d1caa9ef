import { useNavigate } from 'react-router';

import { useSessionStore } from '../../../session/sessionStore';
import type { ScheduledTaskRunSession } from './runSession';
import { ScheduledTaskDetailView } from './ScheduledTaskDetailView';
import { ScheduledTaskListView } from './ScheduledTaskListView';

/** What the agent workspace hands its scheduled-tasks view. */
export interface ScheduledTasksWorkspaceViewProps {
  agentUuid: string;
  selectedTaskUuid: string | null;
  createDisabled: boolean;
  createDisabledReason: string | null;
  mutationsDisabled: boolean;
  onOpenDetail?: (taskUuid: string) => void;
  onOpenRunSession?: (taskUuid: string, target: Omit<ScheduledTaskRunSession, 'taskUuid'>) => void;
}

/** The workspace's view: the list, or one task's page when the address names a task. */
export function ScheduledTasksWorkspaceView({ agentUuid, selectedTaskUuid, onOpenRunSession, ...props }: ScheduledTasksWorkspaceViewProps) {
  const navigate = useNavigate();
  const timeZone = useSessionStore((state) => state.currentUser?.workspaceInfo?.timezone ?? null);
  const openRunSession = onOpenRunSession
    ? ({ taskUuid, ...target }: ScheduledTaskRunSession) => onOpenRunSession(taskUuid, target)
    : undefined;
  if (selectedTaskUuid) {
    return (
      <ScheduledTaskDetailView
        taskUuid={selectedTaskUuid}
        agentUuid={agentUuid}
        timeZone={timeZone}
        mutationsDisabled={props.mutationsDisabled}
        onBack={() => void navigate(`/agents/${encodeURIComponent(agentUuid)}/workspace/scheduled`)}
        {...(openRunSession ? { onOpenRunSession: openRunSession } : {})}
      />
    );
  }
  return (
    <ScheduledTaskListView
      agentUuid={agentUuid}
      timeZone={timeZone}
      createDisabled={props.createDisabled}
      {...(props.createDisabledReason ? { createDisabledReason: props.createDisabledReason } : {})}
      mutationsDisabled={props.mutationsDisabled}
      {...(props.onOpenDetail ? { onOpenDetail: props.onOpenDetail } : {})}
      {...(openRunSession ? { onOpenRunSession: openRunSession } : {})}
    />
  );
}
