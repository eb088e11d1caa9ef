import { Suspense } from 'react';

import {
  registerWorkspaceSlot,
  type WorkspaceScheduledTasksSlotProps,
  type WorkspaceTaskIntakeSlotProps,
} from '../../modules/agent-management';
import { WorkspaceChatSlot } from './WorkspaceChatSlot';
import { LazyScheduledTasksWorkspaceView, LazyTaskIntakeWorkspaceView } from '../../modules/scheduled-task-management';

// The agent workspace draws the consoles of other modules in its slots; each console is a lazy
// chunk of its own, so a slot waits for it without holding up the workspace around it.
function ScheduledTasksSlot(props: WorkspaceScheduledTasksSlotProps) {
  return (
    <Suspense fallback={null}>
      <LazyScheduledTasksWorkspaceView {...props} />
    </Suspense>
  );
}

function TaskIntakeSlot(props: WorkspaceTaskIntakeSlotProps) {
  return (
    <Suspense fallback={null}>
      <LazyTaskIntakeWorkspaceView {...props} />
    </Suspense>
  );
}

registerWorkspaceSlot('scheduledTasks', ScheduledTasksSlot);
registerWorkspaceSlot('taskIntake', TaskIntakeSlot);
registerWorkspaceSlot('chat', WorkspaceChatSlot);
