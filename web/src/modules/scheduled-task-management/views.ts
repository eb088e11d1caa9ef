// The console's screens, loaded as one lazy chunk by whoever mounts them (see index.ts).
import { registerConsoleTexts } from './consoleTexts';
import './components/scheduledTasks.css';

registerConsoleTexts();

export { ScheduledTaskListView, type ScheduledTaskListViewProps } from './components/ScheduledTaskListView';
export { ScheduledTaskDetailView, type ScheduledTaskDetailViewProps } from './components/ScheduledTaskDetailView';
export { ScheduledTaskDetailGuard, type ScheduledTaskDetailGuardProps } from './components/ScheduledTaskDetailGuard';
export { ScheduledTaskFormModal } from './components/ScheduledTaskFormModal';
export { ScheduledTaskCard } from './components/ScheduledTaskCard';
export { ScheduledPromptInput } from './components/ScheduledPromptInput';
export { IntervalScheduleEditor } from './components/IntervalScheduleEditor';
export { TaskCalendar } from './components/TaskCalendar';
export { ChannelDeliveryField } from './components/ChannelDeliveryField';
export { useScheduledTaskRunNow } from './hooks/useScheduledTaskRunNow';
export { ScheduledTasksWorkspaceView, type ScheduledTasksWorkspaceViewProps } from './components/ScheduledTasksWorkspaceView';
export { WebhookListView, type WebhookListViewProps } from './webhooks/WebhookListView';
export { WebhookQueuedCancelGuard, type WebhookQueuedCancelGuardProps } from './webhooks/WebhookQueuedCancelGuard';
export { WebhookConversationActivity, type WebhookConversationActivityProps } from './webhooks/WebhookConversationActivity';
export { WebhookConversationRedirect, type WebhookConversationRedirectProps } from './webhooks/WebhookConversationRedirect';
export { TaskIntakeWorkspaceView, type TaskIntakeWorkspaceViewProps } from './webhooks/TaskIntakeWorkspaceView';
